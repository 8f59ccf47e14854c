#pragma once

#include "records/FileItem.h"
#include "services/notes/Mentions.h"
#include "support/concurrency/CancelFlag.h"

#include <QList>
#include <QWidget>
#include <memory>

class Delay;
class QLabel;
class QVBoxLayout;
class TaskRow;
class NoteChip;
class WindowState;

// The footer under the preview of any item that tells what in the user's
// notes refers to it: the open tasks of the notes that link to it (at most
// five rows, under their count), a "Mentioned in" row of those notes and a
// "Not linked" row of notes nearby that name it without a link, each with a
// "Link" button. The notes are looked up 0.2 s after the item is shown, in
// its vault (or its folder without one), off the main thread; a result for
// an item no longer shown is dropped. Takes no space while nothing refers
// to the item.
class MentionedIn final : public QWidget {
    Q_OBJECT
public:
    static constexpr int queryPause = 200; // ms
    static constexpr int shownTasks = 5;

    MentionedIn(WindowState& window, FileItem item, QWidget* parent = nullptr);
    ~MentionedIn() override;

    const FileItem& item() const { return m_item; }
    const Mentions::References& references() const { return m_references; }
    void setReferences(const Mentions::References& references);
    QList<NoteTask> openTasks() const;

    // Ticks the listed task in its note, only while the note's line still
    // holds the task's text; the list shows it done.
    void toggle(const NoteTask& task);
    // Makes the first plain mention of the item in the note a link, with a
    // "Link Mention" undo step and a toast.
    void link(const QString& note);

    // The views shown now.
    QLabel* countLabel() const { return m_count; }
    QList<TaskRow*> taskRows() const;
    QList<NoteChip*> mentionedChips() const;
    QList<NoteChip*> unlinkedChips() const;

signals:
    // The query's result was taken (tests).
    void referencesLoaded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void query();
    void rebuild();
    QWidget* chipRow(const QString& title, const QStringList& notes, bool links, int topPadding);

    WindowState& m_window;
    FileItem m_item;
    Mentions::References m_references;
    CancelFlag m_cancel;
    std::unique_ptr<Delay> m_pause;
    QVBoxLayout* m_stack = nullptr;
    QWidget* m_body = nullptr;
    QLabel* m_count = nullptr;
};
