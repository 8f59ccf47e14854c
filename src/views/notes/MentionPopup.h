#pragma once

#include "services/notes/Mentions.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class MentionState;

// The open mention picker under the caret: a header with the trigger and
// the query (or "Mention a file" / "Link a note"), then one row per
// candidate with its symbol, name and place (its end kept when long), or,
// once the search has found none, a line saying so. The
// pointer highlights the row it enters; a click picks it. Drawn from the
// state on every change; holds nothing of its own. Main thread.
class MentionPopup final : public QWidget {
    Q_OBJECT
public:
    static constexpr int popupWidth = 380;
    static constexpr int headerHeight = 30;
    static constexpr int rowHeight = 30;

    MentionPopup(MentionState& state, std::function<void(const Mentions::Candidate&)> onPick, QWidget* parent);

    QSize sizeHint() const override;
    // The name a row shows: a note without its extension in wiki mode, else the candidate's name.
    static QString shownName(const Mentions::Candidate& candidate, bool wiki);
    // The text in the place of the rows when there are none: "No matching
    // files" once the search has answered, nothing while candidates may still come.
    static QString emptyText(const MentionState& state);
    // The row under a point, or -1.
    int rowAt(const QPoint& point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRect rowRect(int index) const;

    QPointer<MentionState> m_state;
    std::function<void(const Mentions::Candidate&)> m_onPick;
};
