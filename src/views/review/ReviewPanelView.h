#pragma once

#include "views/panels/PanelCard.h"

class BranchButton;
class ChangedFileList;
class CommitBox;
class CommitList;
class CommitView;
class CountButton;
class DiffPane;
class GhostButton;
class ModePicker;
class OperationBanner;
struct PanelRequest;
class PopoverAnchor;
class QStackedWidget;
class ReviewPanel;
class ReviewText;

// The git review panel of a window: a panel card over the window's content,
// for one repository. The header holds the repository's
// name, the branch button, the running action, the Changes / History switch,
// Fetch, Pull, Push, "Stashes and More" and Close; under it the banner of an
// operation in progress; then two columns (the changed files and the commit
// box beside the shown file's diff, or the history beside the shown commit);
// at the bottom a line of key hints. A click on the backdrop, the close
// button and Escape close it. It owns the panel's state (`ReviewPanel`), made
// anew at every opening, and takes the keyboard while it is shown: its keys
// come before the menu bar's shortcuts.
class ReviewPanelView : public PanelCard {
    Q_OBJECT
public:
    static constexpr int maximumWidth = 1100;
    static constexpr int maximumHeight = 720;
    static constexpr int margin = 80;
    static constexpr int minimumCardSide = 200;
    static constexpr qreal radius = 14;
    static constexpr qreal backdropOpacity = 0.22;
    static constexpr int headerHeight = 52;
    static constexpr int footerHeight = 28;
    static constexpr int leftColumnWidth = 290;
    static constexpr int focusDelayMs = 50;

    // The footer's hints on each page.
    static QString footerText(bool history);
    // The card's rectangle in an area of `size`.
    static QRect cardRect(QSize size);

    ReviewPanelView(WindowState& window, QString root, WindowFocus& focus, QWidget* parent = nullptr);
    // Its row's view in the panel catalog (the factory the program installs).
    static QWidget* create(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent);
    ~ReviewPanelView() override;

    ReviewPanel& panel() const { return *m_panel; }
    using PanelCard::cardRect;
    ChangedFileList* fileList() const { return m_fileList; }
    CommitBox* commitBox() const { return m_commitBox; }
    CommitList* commitList() const { return m_commitList; }
    DiffPane* diffPane() const { return m_diffPane; }
    CommitView* commitView() const { return m_commitView; }
    OperationBanner* banner() const { return m_banner; }
    BranchButton* branchButton() const { return m_branchButton; }
    CountButton* pullButton() const { return m_pull; }
    CountButton* pushButton() const { return m_push; }
    GhostButton* fetchButton() const { return m_fetch; }
    GhostButton* moreButton() const { return m_more; }
    GhostButton* closeButton() const { return m_close; }
    PopoverAnchor* morePopover() const { return m_morePopover; }
    ModePicker* modePicker() const { return m_modePicker; }
    QString footer() const;
    QString busyText() const;

protected:
    // The panel's keys (Escape among them) come before the menu bar's shortcuts.
    bool takesShortcut(const QKeyEvent* event) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildHeader();
    void followStatus();
    void followBusy();
    void followMode();

    ReviewPanel* m_panel;
    ReviewText* m_title = nullptr;
    BranchButton* m_branchButton = nullptr;
    QWidget* m_busyRow = nullptr;
    ReviewText* m_busyLabel = nullptr;
    ModePicker* m_modePicker = nullptr;
    GhostButton* m_fetch = nullptr;
    CountButton* m_pull = nullptr;
    CountButton* m_push = nullptr;
    GhostButton* m_more = nullptr;
    PopoverAnchor* m_morePopover = nullptr;
    GhostButton* m_close = nullptr;
    OperationBanner* m_banner = nullptr;
    QWidget* m_bannerRule = nullptr;
    QStackedWidget* m_left = nullptr;
    QStackedWidget* m_right = nullptr;
    ChangedFileList* m_fileList = nullptr;
    CommitBox* m_commitBox = nullptr;
    CommitList* m_commitList = nullptr;
    DiffPane* m_diffPane = nullptr;
    CommitView* m_commitView = nullptr;
    ReviewText* m_footer = nullptr;
};
