#pragma once

#include "records/PaneEdge.h"
#include "records/Session.h"

#include <QList>
#include <QObject>
#include <QUuid>
#include <memory>
#include <optional>

class PaneState;
class TerminalSession;

// The model of one tab: a grid of one to four panes (at most two columns of
// at most two panes), the active pane and the panes active before it, the
// split ratios the grid is drawn with, and the terminal panel's selection.
//
// Flat order is the columns from left to right, each from top to bottom.
// Panes are told apart by identity. Every observed field notifies only when
// its value changes, except `columns`, which notifies on every write.
// Main thread only.
class TabState : public QObject {
    Q_OBJECT
public:
    using Pane = std::shared_ptr<PaneState>;
    using Column = QList<Pane>;
    using Terminal = std::shared_ptr<TerminalSession>;

    // A tab with one pane on `url`, which starts loading.
    explicit TabState(const QString& url, QObject* parent = nullptr);
    // A tab rebuilt from a saved session's entry: missing folders become the home folder.
    explicit TabState(const Session::Tab& saved, QObject* parent = nullptr);
    ~TabState() override;

    QUuid id() const { return m_id; }
    const QList<Column>& columns() const { return m_columns; }
    QUuid activePaneID() const { return m_activePaneID; }

    double columnSplit() const { return m_columnSplit; }
    void setColumnSplit(double split);
    const QList<double>& rowSplits() const { return m_rowSplits; }
    void setRowSplits(const QList<double>& splits);
    void setRowSplit(int column, double split);

    // The tab's terminal sessions in the order they were added.
    const QList<Terminal>& terminals() const { return m_terminals; }
    void setTerminals(const QList<Terminal>& terminals);
    // The session whose id is `selectedTerminalID`, else the last; null without sessions.
    Terminal terminal() const;
    // Appends the session and selects it.
    void addTerminal(const Terminal& session);
    // Removes the session (by identity), selects the one that takes its place
    // (or the new last), and hides the terminal panel when none is left.
    void removeTerminal(const TerminalSession& session);
    const std::optional<QUuid>& selectedTerminalID() const { return m_selectedTerminalID; }
    void setSelectedTerminalID(const std::optional<QUuid>& id);
    bool showTerminal() const { return m_showTerminal; }
    void setShowTerminal(bool show);

    // All panes in flat order.
    QList<Pane> panes() const;
    // The pane whose id is `activePaneID`, else the top pane of the first column.
    Pane activePane() const;
    bool isSplit() const;
    // The destination of transfers to the other pane: the most recently
    // active pane other than the active one, else the first other pane in
    // flat order; null in a single-pane tab.
    Pane otherPane() const;

    bool canSplit(const PaneState& pane, PaneEdge edge) const;
    // Adds a pane on `url` at `edge` of `pane` and activates it; null when the split is refused.
    Pane split(const PaneState& pane, PaneEdge edge, const QString& url);
    void toggleSplit();
    void close(const PaneState& pane);
    void activate(const PaneState& pane);
    void activateNext(int offset);
    // Replaces the grid by panes on `grid` (at most two columns of two) and
    // activates the pane at flat index `active`, clamped.
    void restoreLayout(const QList<QList<QString>>& grid, qint64 active);

signals:
    void columnsChanged();
    void activePaneIDChanged();
    void columnSplitChanged();
    void rowSplitsChanged();
    void terminalsChanged();
    void selectedTerminalIDChanged();
    void showTerminalChanged();

private:
    struct Position {
        qsizetype column = -1;
        qsizetype row = -1;
    };
    std::optional<Position> position(const PaneState& pane) const;
    void setActivePaneID(const QUuid& id);
    // Sets the grid, the active pane and (with `evenSplits`) even splits, then notifies.
    void changeGrid(const QList<Column>& columns, const QUuid& active, bool evenSplits);

    QUuid m_id;
    QList<Column> m_columns;
    QUuid m_activePaneID;
    QList<QUuid> m_recent;   // panes active before, the one left most recently first
    double m_columnSplit = 0.5;
    QList<double> m_rowSplits{0.5, 0.5};
    QList<Terminal> m_terminals;
    std::optional<QUuid> m_selectedTerminalID;
    bool m_showTerminal = false;
};
