#pragma once

#include "services/git/RepoStatus.h"
#include "views/controls/buttons/HoverButton.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QMenu;
class QTimer;
class WindowState;

// The chip that sums up a folder's repository: a spinner while a git action
// runs on it (else the branch symbol), the branch ("detached" without one),
// an operation in progress in red, ↑ahead, ↓behind and "· N changed" in
// orange. A click runs `action`; the header attaches `BranchChipMenu` as its
// context menu.
class BranchChip : public HoverButton {
    Q_OBJECT
public:
    static constexpr int height = 24;
    static constexpr int padding = 8;
    static constexpr int spacing = 5;
    static constexpr qreal radius = 6;
    static constexpr int maximumBranchWidth = 120;
    static constexpr qreal symbolSize = 10;

    // One text element of the chip after the symbol or spinner.
    struct Part {
        enum class Kind { branch, operation, ahead, behind, changed };
        Kind kind;
        QString text;
        bool operator==(const Part&) const = default;
    };
    static QList<Part> parts(const RepoStatus& status);
    // The busy label of the repository, or the chip's usual help tag.
    static QString help(const std::optional<QString>& busy);

    BranchChip(RepoStatus status, std::function<void()> action, QWidget* parent = nullptr);

    const RepoStatus& status() const { return m_status; }
    void setStatus(const RepoStatus& status);
    std::optional<QString> busyLabel() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followBusy();
    QFont chipFont() const;
    // Widths of the leading symbol and of each part, as drawn.
    QList<qreal> partWidths() const;

    RepoStatus m_status;
    std::function<void()> m_action;
    QTimer* m_spin = nullptr;
    int m_spinStep = 0;
};

// The chip's context menu of git actions on one repository: review,
// history, pull, push, fetch, switch branch, new branch, stash and apply the
// latest stash. The entries that open the review panel are there only once
// that panel's view is installed. Built afresh each time it opens.
namespace BranchChipMenu {

// Builds the menu for the repository at `root`; the caller owns it.
QMenu* build(WindowState& window, const QString& root);

} // namespace BranchChipMenu
