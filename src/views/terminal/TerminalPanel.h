#pragma once

#include "views/controls/buttons/TitledButton.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <memory>

class GhostButton;
struct PanelRequest;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedLayout;
class TabState;
class TerminalFollow;
class TerminalSession;
class TollinTerminalView;
class WindowFocus;
class WindowState;

// One session's tab in the terminal panel's strip: the terminal symbol, the
// title (shortened to fit at most 180 points) and a close button that shows
// while the tab is selected or under the pointer. A click selects it.
class TerminalTab : public TitledButton {
    Q_OBJECT
public:
    static constexpr int height = 24;
    static constexpr int maxWidth = 180;

    TerminalTab(QString title, bool isSelected, bool canClose, std::function<void()> onSelect,
                std::function<void()> onClose, QWidget* parent = nullptr);

    bool isSelected() const { return m_isSelected; }
    QAbstractButton* closeButton() const { return m_close; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hoverChanged() override;

private:
    bool m_isSelected;
    QAbstractButton* m_close = nullptr;
};

// The terminal panel of one tab: a rule, the header (the sessions' tabs with
// the new-session button, the follow, cd-here, show-folder and hide buttons,
// the waiting text and the note of a change of folder that could not be
// typed) and the shown session's own terminal view, all on the
// terminal's background. While it exists it follows the active pane's folder
// (`TerminalFollow`); the window makes one while the tab shows a session and
// drops it when the tab hides its terminal or another tab is shown. The
// terminal views belong to their sessions: the panel only places them.
class TerminalPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int headerHeight = 34;
    static constexpr int inset = 8;

    TerminalPanel(WindowState& window, std::shared_ptr<TabState> tab, QWidget* parent = nullptr);
    // Its row's view in the panel catalog (the factory the program installs).
    static QWidget* create(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent);
    ~TerminalPanel() override;

    const std::shared_ptr<TabState>& tab() const { return m_tab; }
    TerminalFollow* follow() const { return m_follow; }

    // The title of a session's tab: its shell's folder name ("~" for the home
    // folder, "/" for the root), "Terminal" while its folder is unknown.
    QString title(const TerminalSession& session) const;

    // Stops following and hands the sessions' views back to them; the panel
    // shows nothing afterwards. Runs before the panel is dropped.
    void retire();

    // Parts, for tests.
    QList<TerminalTab*> tabs() const;
    GhostButton* newButton() const { return m_newButton; }
    GhostButton* followButton() const { return m_followButton; }
    GhostButton* cdButton() const { return m_cdButton; }
    GhostButton* showFolderButton() const { return m_showFolderButton; }
    GhostButton* hideButton() const { return m_hideButton; }
    QLabel* waitingLabel() const { return m_waiting; }
    // Why the last change of folder was not typed.
    QLabel* noteLabel() const { return m_note; }
    QScrollArea* tabStrip() const { return m_strip; }
    // The shown session's view.
    TollinTerminalView* shownView() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildHeader();
    void refreshTabs();
    void refreshTitles();
    void refreshButtons();
    void showSession();
    void toggleFollowing();
    void changeToPaneFolder();
    void showFolderInPane();
    std::shared_ptr<TerminalSession> shown() const;

    WindowState& m_window;
    std::shared_ptr<TabState> m_tab;
    TerminalFollow* m_follow = nullptr;

    QWidget* m_header = nullptr;
    QScrollArea* m_strip = nullptr;
    QHBoxLayout* m_stripRow = nullptr;
    GhostButton* m_newButton = nullptr;
    GhostButton* m_followButton = nullptr;
    QLabel* m_waiting = nullptr;
    QLabel* m_note = nullptr;
    GhostButton* m_cdButton = nullptr;
    GhostButton* m_showFolderButton = nullptr;
    GhostButton* m_hideButton = nullptr;
    QWidget* m_host = nullptr;
    QStackedLayout* m_stack = nullptr;
    QMetaObject::Connection m_appearanceWatch;
};
