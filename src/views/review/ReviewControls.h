#pragma once

#include "model/review/ReviewPanel.h"
#include "support/concurrency/TaskOwner.h"
#include "views/controls/buttons/HoverButton.h"
#include "views/controls/buttons/TitledButton.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class PanelButton;
class PopoverAnchor;
class QVBoxLayout;
class ReviewText;
class TollinField;
class TooltipModifier;

// The Changes / History switch of the review panel's header.
class ModePicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int inset = 2;
    static constexpr int segmentInset = 10;
    static constexpr int segmentHeight = 22;
    static constexpr qreal radius = 7;
    static constexpr qreal segmentRadius = 5;

    ModePicker(std::function<ReviewPanel::Mode()> mode, std::function<void(ReviewPanel::Mode)> setMode,
               QWidget* parent = nullptr);
    // Where each segment lies, in the order Changes, History.
    QList<QRect> segments() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<ReviewPanel::Mode()> m_mode;
    std::function<void(ReviewPanel::Mode)> m_setMode;
};

// An icon button that carries a number (Pull and Push): the symbol and,
// above 0, the count, in the accent colour while there is a count.
class CountButton : public TitledButton {
    Q_OBJECT
public:
    static constexpr int inset = 7;
    static constexpr int side = 28;
    static constexpr int spacing = 3;
    static constexpr qreal radius = 6;
    static constexpr qreal symbolSize = 12;

    // "Pull", or "Pull (1 commit)", "Push (3 commits)".
    static QString help(const QString& title, int count);

    CountButton(QString title, QString symbol, int count, std::function<void()> action, QWidget* parent = nullptr);
    int count() const { return m_count; }
    void setCount(int count);
    QString help() const { return help(title(), m_count); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count;
    TooltipModifier* m_tooltip;
};

// The branch list in the branch button's popover: a filter field, the local
// branches (most recently committed first, the current one checked), and
// "New Branch…". Loads the branches each time it is made.
class BranchList : public QWidget {
    Q_OBJECT
public:
    static constexpr int listWidth = 300;
    static constexpr int maximumListHeight = 260;

    // The branches whose names hold the trimmed, lower-cased filter; every branch for an empty filter.
    static QList<GitBranch> shown(const QList<GitBranch>& branches, const QString& filter);

    BranchList(QString root, std::function<void()> done, QWidget* parent = nullptr);
    const QList<GitBranch>& branches() const { return m_branches; }
    void setBranches(const QList<GitBranch>& branches);
    TollinField* field() const { return m_field; }
    // Chooses a branch as a click on its row does.
    void choose(const GitBranch& branch);
    // Return in the field: the first shown branch that is not the current one.
    void submit();

signals:
    void loaded();

private:
    void rebuildRows();
    QString m_root;
    std::function<void()> m_done;
    QList<GitBranch> m_branches;
    TollinField* m_field;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLayout;
    TaskOwner m_read; // the read of the branches, kept until it ends
};

// The header's summary of where the repository stands: branch, ahead,
// behind and the count of changed files; opens the branch list.
class BranchButton : public HoverButton {
    Q_OBJECT
public:
    static constexpr int inset = 8;
    static constexpr int height = 24;
    static constexpr int spacing = 4;
    static constexpr qreal radius = 6;
    static constexpr qreal maximumBranchWidth = 160;
    static constexpr qreal chevronSize = 8;

    // The texts after the chevron: "↑2", "↓1", "· 3 changed" or "· no changes".
    static QStringList texts(const RepoStatus& status);

    BranchButton(ReviewPanel& panel, QWidget* parent = nullptr);
    PopoverAnchor* popover() const { return m_popover; }
    BranchList* list() const { return m_list; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followOpen();
    ReviewPanel& m_panel;
    PopoverAnchor* m_popover;
    QPointer<BranchList> m_list;
};

// The "Stashes and More" menu: Stash Changes, New Branch… and the stashes
// (each applied and removed by a click, or applied and kept, or deleted).
class MoreMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int menuWidth = 340;

    MoreMenu(QString root, bool hasChanges, std::function<void()> done, QWidget* parent = nullptr);
    const QList<GitStash>& stashes() const { return m_stashes; }
    void setStashes(const QList<GitStash>& stashes);

signals:
    void loaded();

private:
    void rebuildStashes();
    QString m_root;
    bool m_hasChanges;
    std::function<void()> m_done;
    QList<GitStash> m_stashes;
    QWidget* m_stashArea;
    QVBoxLayout* m_stashLayout;
    TaskOwner m_read; // the read of the stashes, kept until it ends
};

// The banner of a merge, rebase or cherry-pick in progress, with Abort and
// Continue (enabled once no file is in conflict).
class OperationBanner : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 44;
    static constexpr int inset = 16;
    static constexpr int spacing = 10;

    static QString message(const RepoStatus& status);
    static int conflictCount(const RepoStatus& status);

    explicit OperationBanner(QWidget* parent = nullptr);
    void setStatus(const RepoStatus& status);
    PanelButton* continueButton() const { return m_continue; }
    PanelButton* abortButton() const { return m_abort; }
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RepoStatus m_status;
    ReviewText* m_text;
    PanelButton* m_abort;
    PanelButton* m_continue;
};
