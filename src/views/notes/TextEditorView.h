#pragma once

#include "support/concurrency/Delay.h"

#include <QList>
#include <QPointer>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class EditorTextView;
class MarkdownStyler;
class MentionState;
class QKeyEvent;
class TextFindBar;
class UndoManager;

// The editor in which the preview edits a Markdown note or another text file
// in place. It loads the text it is given, saves it back through the atomic
// rewriter 0.6 s after the last edit (at once on Ctrl+S and when it goes
// away), tells its owner the text 0.25 s after the last edit, and takes in
// the file's text as the owner reads it again, telling its own writes (the
// last 20) from outside changes: unsaved edits win over an outside change.
// Before each save it reads what the file holds: when that is no longer what
// the editor last read or wrote, another program changed it, and its version
// goes to the Trash before the editor's text replaces it, with a toast whose
// Undo puts it back. Saves run on the pool "File system waits", one file's
// one after another in the order they were asked for (a save still waiting
// to start takes the newer text), as file work the program waits for before
// it quits: a save asked for as the editor goes runs to its end, and a share
// that stops answering holds only the save. In a note it styles the text as it
// changes, continues lists on Return, ticks tasks on Ctrl+Return and drives
// the "@" and "[[" pickers. The window's Find command opens a find bar over
// its text. It follows the theme and the appearance as they change. It reads
// and writes no file on the main thread. Main thread.
class TextEditorView final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds autosaveDelay{600};
    static constexpr std::chrono::milliseconds changeDelay{250};
    static constexpr int rememberedTexts = 20;
    static constexpr int longestQuery = 60;
    // The undo step and toast of a save that replaced another program's version.
    static inline const QString outsideChangeActionName = QStringLiteral("Save Over Outside Change");

    struct Setup {
        QString fileURL{};
        QString diskText{};
        bool isMarkdown = false;
        MentionState* mention = nullptr;
        std::function<void(const QString&)> onTextChange{};
        std::function<void()> onEscape{};
        bool takeFocus = false;
        std::optional<int> line{}; // from 1
        // The window's, for the Undo of a save over another program's version.
        QPointer<UndoManager> undoManager{};
    };

    explicit TextEditorView(Setup setup, QWidget* parent = nullptr);
    ~TextEditorView() override; // saves pending edits

    EditorTextView* textView() const { return m_textView; }
    // The find bar above the text; none until find was first asked for.
    TextFindBar* findBar() const { return m_findBar; }
    // Opens the find bar with the keyboard focus in its field.
    void beginFind();
    const QString& fileURL() const { return m_setup.fileURL; }
    QString text() const;
    // The text the file holds as far as the editor knows: read, or written by a save that ended.
    const QString& savedText() const { return m_savedText; }
    // Whether the file does not hold the editor's text yet (a save of it may be under way).
    bool hasUnsavedEdits() const;
    // Whether a save this editor asked for has not ended.
    bool isSaving() const { return m_saves > 0; }
    // The saves of every editor that have not ended (tests, quitting).
    static int savesUnderWay();

    // The file's text as the owner read it now.
    void diskChanged(const QString& text);
    // Asks for the text to be written when it differs from what the file is
    // known to hold or about to hold, keeping another program's version of
    // the file in the Trash first. Returns at once.
    void saveNow();
    // Calls `then` on this thread once every save asked for so far has
    // ended, with whether the file then holds the text last asked to be
    // written (at once when none is under way); nothing once `context` is gone.
    void afterSaves(QObject* context, std::function<void(bool saved)> then);

    // The list and task keys.
    bool insertNewline();
    void toggleTaskAtCaret();

    // The pickers.
    void updateMention();
    bool handleMentionKey(QKeyEvent* event);
    void insertMention(const QString& url);
    // The bottom-left corner of the caret's line, in this view's coordinates.
    QPointF caretPoint() const;

private:
    friend class NoteSaves;
    void load(const QString& text);
    void remember(const QString& text);
    // Shows the file's new text in place of the editor's, caret kept.
    void takeIn(const QString& text);
    // A save of `text` this editor asked for has ended.
    void saveEnded(const QString& text, bool written);
    void textDidChange();
    void placeCaret(int line);
    void replace(qsizetype start, qsizetype length, const QString& text);

    Setup m_setup;
    EditorTextView* m_textView = nullptr;
    TextFindBar* m_findBar = nullptr;
    MarkdownStyler* m_styler = nullptr;
    QPointer<MentionState> m_mention;
    QString m_savedText;
    QString m_savingText; // of the newest save asked for, while one is under way
    int m_saves = 0;
    QList<std::pair<QPointer<QObject>, std::function<void(bool)>>> m_afterSaves;
    QStringList m_knownTexts;
    std::unique_ptr<Delay> m_pendingSave;
    std::unique_ptr<Delay> m_pendingChange;
    bool m_loading = false;
};
