#pragma once

#include "records/AttributedString.h"
#include "services/notes/NoteTasks.h"
#include "views/controls/buttons/HoverWidget.h"

#include <QDate>
#include <functional>

class HoverButton;
class QLabel;

// One task of a note in a list: a tick box ("Mark as done", "Mark as not
// done") that runs `onToggle`, the title as inline Markdown (links shown in
// the accent colour, not followed), the due or scheduled date as a chip
// while the task is open, and the note's name when asked. A click elsewhere
// on the row runs `onOpen`. The row changes nothing itself.
class TaskRow final : public HoverWidget {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    TaskRow(NoteTask task, bool showsNote, Action onToggle, Action onOpen, QWidget* parent = nullptr);

    const NoteTask& task() const { return m_task; }
    HoverButton* checkbox() const { return m_checkbox; }
    // The date chip; null when the row shows none.
    QWidget* dueChip() const { return m_chip; }
    QLabel* noteLabel() const { return m_note; }

    // The title read as inline Markdown: its plain text and the formats of
    // its runs (bold, italic, struck, code; links in `accent`, without their
    // targets). The text unchanged, without formats, when it does not read.
    static AttributedString display(const QString& title, const QColor& accent);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();
    QRectF titleRect() const;

    NoteTask m_task;
    bool m_showsNote;
    Action m_onToggle;
    Action m_onOpen;
    HoverButton* m_checkbox = nullptr;
    QWidget* m_chip = nullptr;
    QLabel* m_note = nullptr;
};

// The date chip of an open task: overdue in red, today in the accent
// colour, later in the secondary colour; "repeat", "hourglass" (scheduled)
// or "calendar" before the date's label; the full date as its tooltip.
class DueChip final : public QWidget {
    Q_OBJECT
public:
    DueChip(QDate date, bool isScheduled, bool recurs, QWidget* parent = nullptr);

    QDate date() const { return m_date; }
    QString symbol() const;
    QString label() const;
    QColor colour() const;
    // The opacity of its background: 0.14 overdue or today, 0.08 later.
    qreal backgroundOpacity() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QDate m_date;
    bool m_isScheduled;
    bool m_recurs;
};
