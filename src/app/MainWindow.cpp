// The main window's model, its lifecycle and its keyboard focus.
#include "app/MainWindow.h"

#include "app/MenuBar.h"
#include "app/OpenRouter.h"
#include "model/palette/PaletteState.h"
#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "platform/appearance/ApplicationAppearance.h"
#include "platform/desktop/FileDragWatcher.h"
#include "platform/desktop/LaunchArguments.h"
#include "platform/settings/AppPaths.h"
#include "records/Session.h"
#include "services/folders/FolderSizes.h"
#include "services/terminal/TerminalSession.h"
#include "services/themes/ThemeStore.h"
#include "support/NameText.h"
#include "support/Paths.h"
#include "views/controls/buttons/HoverWidget.h"
#include "views/controls/layout/PointerPosition.h"
#include "views/help/WelcomePanel.h"
#include "views/window/ProgressCard.h"
#include "views/window/WindowMetrics.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

namespace {

// The launch argument "open", else a stored "open" default.
std::optional<QString> openArgument()
{
    if (const std::optional<QString>& open = LaunchArguments::current().open)
        return open;
    return LaunchArguments::stored().open.value();
}

// The top-level widget of a window of this application.
QWidget* widgetOfWindow(const QWindow* window)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}

} // namespace

MainWindow::MainWindow(std::function<void()> openWindow, QWidget* parent)
    : QWidget(parent)
    , m_window(makeWindowState())
    , m_focus(new WindowFocus(this))
    , m_openWindow(openWindow ? std::move(openWindow) : [] { openBrowserWindow(); })
{
    setMinimumSize(WindowMetrics::minimumWidth, WindowMetrics::minimumHeight);
    buildLayout();

    WindowState& window = *m_window;
    // The window's own menu bar, bound to its model.
    m_menuBar = new MenuBar(window, this);
    layout()->setMenuBar(m_menuBar);
    connect(m_focus, &WindowFocus::changed, this, &MainWindow::focusChanged);
    connect(&window, &WindowState::sessionChanged, this, [this] {
        m_window->session().save();
        updateTitle();
    });
    connect(&window, &WindowState::showSidebarChanged, this, [this] {
        showSidebar();
        measureWindow();
    });
    connect(&window, &WindowState::selectedTabIDChanged, this, [this] {
        watchActiveTab();
        if (!paletteIsOpen())
            focusActivePane();
    });
    connect(&window, &WindowState::tabsChanged, this, &MainWindow::watchActiveTab);
    connect(&window, &WindowState::listFocusRequestChanged, this, &MainWindow::focusActivePane);
    connect(&ThemeStore::shared(), &ThemeStore::revisionChanged, this, &MainWindow::restyle);
    connect(&ApplicationAppearance::shared(), &ApplicationAppearance::changed, this, &MainWindow::restyle);
    watchActiveTab();
    updateTitle();
}

MainWindow::~MainWindow()
{
    windowClosed();
    // The views go before the model they read.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

MainWindow* MainWindow::openBrowserWindow()
{
    auto* window = new MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(WindowMetrics::defaultWidth, WindowMetrics::defaultHeight);
    window->show();
    return window;
}

std::unique_ptr<WindowState> MainWindow::makeWindowState()
{
    if (const std::optional<QString> open = openArgument())
        return std::make_unique<WindowState>(Paths::normalized(AppPaths::expandingTilde(*open)));
    if (const std::optional<Session> session = Session::forNewWindow()) {
        const QString first = session->tabs.isEmpty() ? QString() : session->tabs.first().left;
        auto window = std::make_unique<WindowState>(Session::folder(first));
        window->restore(*session, true);
        return window;
    }
    return std::make_unique<WindowState>(AppPaths::home());
}

QString MainWindow::title() const
{
    // The window manager draws the title on one line: a break in the name
    // shows as its symbol, as in the tab and the breadcrumbs.
    const QString name = Paths::fileName(m_window->activeTab()->activePane()->url());
    return name.isEmpty() ? QStringLiteral("/") : NameText::singleLine(name);
}

void MainWindow::updateTitle()
{
    setWindowTitle(title());
}

// Showing and closing

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        windowShown();
    }
}

void MainWindow::windowShown()
{
    WindowState& window = *m_window;
    window.undoManager = &m_undoManager;
    ThemeStore::shared().applyAppearance();
    QTimer::singleShot(0, this, &MainWindow::measureWindow);
    m_focus->setValue(FocusTarget::pane(window.activeTab()->activePaneID()));
    Windows::registerWindow(&window);
    Windows::setOpenNew(m_openWindow);
    OpenRouter::deliverPending(window);
    // A new user is greeted once per process, in the first window shown.
    if (WelcomePanel::isDue()) {
        WelcomePanel::setDue(false);
        window.setIsWelcoming(true);
    }
    qApp->installEventFilter(this);
    m_monitoring = true;
    FileDragWatcher::shared().start();
}

void MainWindow::windowMoved(QWidget* host)
{
    // The window reader: the platform window and its first responder.
    m_window->nsWindow = host;
    if (host)
        m_window->watchFirstResponder();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        windowClosed();
}

void MainWindow::windowClosed()
{
    if (m_monitoring) {
        qApp->removeEventFilter(this);
        m_monitoring = false;
        FileDragWatcher::shared().stop();
    }
    Windows::unregisterWindow(m_window.get());
    if (Windows::keyWindow() == this)
        Windows::setKeyWindow(nullptr);
}

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow()) {
        Windows::setKeyWindow(this);
        Windows::setMainWindow(this);
        QTimer::singleShot(0, this, &MainWindow::reclaimLostFocus);
    } else if (Windows::keyWindow() == this) {
        Windows::setKeyWindow(nullptr);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The progress card keeps its corner as it grows and shrinks.
    if (watched == static_cast<QObject*>(m_progressCard)
        && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show || event->type() == QEvent::Hide))
        QTimer::singleShot(0, this, &MainWindow::placeCorners);

    if (event->type() == QEvent::Expose && watched == windowHandle()) {
        // An exposure is painted at once, ahead of the events already queued:
        // the folder sizes measured meanwhile, the layouts asked for and the
        // updates of widgets just shown go into this frame, or the window
        // would be drawn a second time for them. So do, in the first one, the
        // results of the background work of the window's start (above all its
        // folder, read as it was shown): the window system's exposure can come
        // before the read's result, which then builds the rows in a window
        // already shown, at several times the cost, and paints them again.
        if (!m_painted)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::FutureCallOut);
        QCoreApplication::sendPostedEvents(&FolderSizes::shared(), QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
        // The window's first paint is done when its first exposure has been
        // handled: then the session's other tabs read their folders. The
        // control under a resting pointer is lit in that paint already, not
        // by the crossing the window system reports after it.
        if (!m_painted) {
            m_painted = true;
            lightControlUnderPointer();
            QTimer::singleShot(0, this, [this] { m_window->readLaterTabs(); });
        }
    }

    // Key and extra-button presses, once each: as the window system hands
    // them to a window, before any widget sees them.
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress) && watched->isWindowType()) {
        if (type == QEvent::MouseButtonPress) {
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            if (button == Qt::LeftButton || button == Qt::RightButton)
                return false;
        }
        if (m_window->handleEarlyEvent(*event, widgetOfWindow(static_cast<QWindow*>(watched))))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::lightControlUnderPointer()
{
    const QPoint local = mapFromGlobal(PointerPosition::global());
    if (!rect().contains(local))
        return;
    for (QWidget* widget = childAt(local); widget && widget != this; widget = widget->parentWidget())
        if (auto* control = qobject_cast<HoverWidget*>(widget))
            control->refreshHover();
}

// Focus

bool MainWindow::paletteIsOpen() const
{
    return m_window->palette().isOpen();
}

void MainWindow::focusActivePane()
{
    m_focus->setValue(FocusTarget::pane(m_window->activeTab()->activePaneID()));
}

void MainWindow::watchActiveTab()
{
    const std::shared_ptr<TabState> tab = m_window->activeTab();
    if (tab != m_watchedTab) {
        disconnect(m_activePaneWatch);
        disconnect(m_columnsWatch);
        disconnect(m_terminalShowWatch);
        disconnect(m_terminalsWatch);
        m_watchedTab = tab;
        m_terminalShowWatch = connect(tab.get(), &TabState::showTerminalChanged, this, &MainWindow::showTerminal);
        m_terminalsWatch = connect(tab.get(), &TabState::terminalsChanged, this, &MainWindow::showTerminal);
        m_activePaneWatch = connect(tab.get(), &TabState::activePaneIDChanged, this, [this] {
            if (!paletteIsOpen())
                focusActivePane();
        });
        m_columnsWatch = connect(tab.get(), &TabState::columnsChanged, this, [this] {
            showPreview();
            watchSelectionBar();
        });
        watchSelectionBar();
    }
    showActiveTab();
    showPreview();
    showTerminal();
}

void MainWindow::focusChanged(const std::optional<FocusTarget>& previous)
{
    const std::optional<FocusTarget>& focus = m_focus->value();
    m_window->focusedTarget = focus;
    if (focus && focus->which() == FocusTarget::Case::pane) {
        const std::shared_ptr<TabState> tab = m_window->activeTab();
        for (const TabState::Pane& pane : tab->panes()) {
            if (pane->id() == focus->paneID()) {
                tab->activate(*pane);
                break;
            }
        }
    }
    if (!focus && previous && previous->which() == FocusTarget::Case::pane)
        QTimer::singleShot(0, this, &MainWindow::reclaimLostFocus);
}

void MainWindow::reclaimLostFocus()
{
    if (m_focus->value() || m_window->isOverlayOpen() || !m_window->nsWindow || !isActiveWindow())
        return;
    const QWidget* responder = QApplication::focusWidget();
    if (responder && responder != this)
        return;
    focusActivePane();
}

void MainWindow::restyle()
{
    renewSidebar();
    for (const WindowState::Tab& tab : m_window->tabs()) {
        for (const TabState::Terminal& session : tab->terminals())
            session->applyTheme();
    }
    m_window->setListFocusRequest(m_window->listFocusRequest() + 1);
}
