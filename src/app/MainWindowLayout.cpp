// The main window's layout: sidebar, header, pane grid and preview, and the
// measurement of the content area.
#include "app/MainWindow.h"

#include "model/pane/PaneState.h"
#include "model/panels/PanelCatalog.h"
#include "model/preview/PreviewPanels.h"
#include "model/terminal/TerminalPanels.h"
#include "model/window/PanelCatalogRequest.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/fileops/FileOperations.h"
#include "services/themes/Theme.h"
#include "views/content/panel/PreviewPanel.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/layout/ResizeHandle.h"
#include "views/controls/style/ControlStyle.h"
#include "views/shelf/ShelfView.h"
#include "views/sidebar/SidebarView.h"
#include "views/terminal/TerminalPanel.h"
#include "views/window/OverlayStack.h"
#include "views/window/PanelSizes.h"
#include "views/window/ProgressCard.h"
#include "views/window/TabContent.h"
#include "views/window/ToastStack.h"
#include "views/window/WindowHeader.h"
#include "views/window/WindowMetrics.h"
#include "views/window/WindowReader.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <limits>

namespace {

// An area filled with one theme colour (the main column's background, the
// line beside the sidebar).
class ThemeFill : public QWidget {
public:
    ThemeFill(ThemeColor color, QWidget* parent)
        : QWidget(parent), m_color(color)
    {
        ControlStyle::followTheme(this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(m_color)); }

private:
    ThemeColor m_color;
};

} // namespace

void MainWindow::buildLayout()
{
    WindowState& window = *m_window;
    auto* root = Layouts::row(this);

    // Behind everything: the reader of the hosting window.
    m_reader = new WindowReader([this](QWidget* host) { windowMoved(host); });
    m_reader->setParent(this);

    m_sidebar = new SidebarView(window, this);
    m_sidebarDivider = new ThemeFill(Theme::border, this);
    m_sidebarDivider->setFixedWidth(int(WindowMetrics::sidebarDivider));
    root->addWidget(m_sidebar);
    root->addWidget(m_sidebarDivider);

    m_mainColumn = new ThemeFill(Theme::background, this);
    m_mainColumn->setMinimumWidth(0);
    root->addWidget(m_mainColumn, 1);
    auto* column = Layouts::column(m_mainColumn);

    m_headerRow = new QWidget(m_mainColumn);
    auto* headerLayout = new QHBoxLayout(m_headerRow);
    headerLayout->setSpacing(0);
    m_header = new WindowHeader(window, m_headerRow);
    headerLayout->addWidget(m_header);
    column->addWidget(m_headerRow);

    m_contentRow = new QWidget(m_mainColumn);
    Layouts::row(m_contentRow);
    column->addWidget(m_contentRow, 1);

    connect(&window, &WindowState::showPreviewChanged, this, &MainWindow::showPreview);
    connect(&window, &WindowState::previewExpandedChanged, this, &MainWindow::showPreview);
    connect(&PanelSizes::shared(), &PanelSizes::changed, this, &MainWindow::showPreview);
    connect(&PanelSizes::shared(), &PanelSizes::changed, this, &MainWindow::showTerminal);
    showSidebar();
    buildOverlays();
}

void MainWindow::buildOverlays()
{
    // Over the whole window, bottom to top: the overlay stack of panels,
    // sheets and the dialog, the Shelf tray over the progress card in the
    // lower right corner, the toasts in the lower left corner. While a panel
    // or dialog hides the panes, the tray lies under the stack.
    WindowState& window = *m_window;
    m_overlays = new OverlayStack(window, *m_focus, this);
    connect(m_overlays, &OverlayStack::changed, this, &MainWindow::placeCorners);
    m_progressCard = new ProgressCard(FileOperations::shared(), this);
    m_progressCard->installEventFilter(this);
    m_shelf = new ShelfView(window, this);
    connect(m_shelf, &ShelfView::resized, this, &MainWindow::placeCorners);
    m_toasts = new ToastStack(this);
    m_toastOffset = QPoint(WindowMetrics::toastLeading(window.showSidebar()), WindowMetrics::toastBottom(false));
    m_toastMove = new QVariantAnimation(this);
    m_toastMove->setDuration(WindowMetrics::toastMoveMs);
    m_toastMove->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_toastMove, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_toastOffset = value.toPoint();
        placeCorners();
    });
    connect(&window, &WindowState::showSidebarChanged, this, [this] { placeToasts(false); });
    placeCorners();
}

void MainWindow::watchSelectionBar()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_selectionBarWatch))
        disconnect(connection);
    m_selectionBarWatch.clear();
    for (const TabState::Pane& pane : m_window->activeTab()->panes()) {
        m_selectionBarWatch.append(connect(pane.get(), &PaneState::selectionChanged, this, [this] { placeToasts(true); }));
        m_selectionBarWatch.append(connect(pane.get(), &PaneState::renamingChanged, this, [this] { placeToasts(true); }));
    }
    placeToasts(true);
}

void MainWindow::placeToasts(bool animated)
{
    if (!m_toastMove)
        return;
    const QPoint target(WindowMetrics::toastLeading(m_window->showSidebar()), WindowMetrics::toastBottom(selectionBarShows()));
    const QPoint current = m_toastMove->state() == QAbstractAnimation::Running ? m_toastMove->endValue().toPoint() : m_toastOffset;
    if (target == current)
        return;
    m_toastMove->stop();
    // Only the lift over the selection bar moves (the toasts' and the
    // progress card's); the sidebar's inset applies at once.
    if (animated && target.x() == m_toastOffset.x()) {
        m_toastMove->setStartValue(m_toastOffset);
        m_toastMove->setEndValue(target);
        m_toastMove->start();
        return;
    }
    m_toastOffset = target;
    placeCorners();
}

void MainWindow::placeCorners()
{
    if (!m_toasts || !m_progressCard || !m_shelf)
        return;
    // The progress card rises over a selection bar with the toasts; the
    // Shelf tray stands 10 above it, or in its place while it shows nothing.
    const int padding = WindowMetrics::cornerPadding;
    m_progressCard->adjustSize();
    const QRect card = m_progressCard->cardRect();
    m_progressCard->move(width() - padding - card.right() - 1, height() - m_toastOffset.y() - card.bottom() - 1);
    const int shelfBottom = m_progressCard->isVisible() ? m_progressCard->y() + card.top() - WindowMetrics::cornerSpacing
                                                        : height() - m_toastOffset.y();
    const QRect tray = m_shelf->trayRect();
    m_shelf->move(width() - padding - tray.right() - 1, shelfBottom - tray.bottom() - 1);
    // A panel or dialog that hides the panes is modal: the tray, which acts
    // on the panes' items, goes under it rather than over its content. Each
    // move in the stack redraws the tray's corner, so it moves only once.
    if (m_window->hidesPanes())
        m_shelf->stackUnder(m_overlays);
    else
        m_shelf->raise();
    m_progressCard->raise();
    m_toasts->setBottomLeading(QPoint(m_toastOffset.x(), height() - m_toastOffset.y()));
    m_toasts->raise();
}

TabContent* MainWindow::tabContent() const
{
    return m_tabContent.data();
}

ResizeHandle* MainWindow::previewHandle() const
{
    return m_previewHandle.data();
}

TerminalPanel* MainWindow::terminalPanel() const
{
    return m_terminal.data();
}

ResizeHandle* MainWindow::terminalHandle() const
{
    return m_terminalHandle.data();
}

double MainWindow::maxTerminalHeight() const
{
    return WindowMetrics::terminalLimit(m_contentSize.height());
}

void MainWindow::showTerminal()
{
    if (!m_mainColumn)
        return;
    // Under the content row, across its width: the catalog's panel of that
    // place (the active tab's terminal) under its resize handle.
    const std::optional<PanelRequest> request = PanelCatalog::request(PanelCatalog::terminal, *m_window);
    const QVariant identity = request ? PanelCatalog::identity(*request) : QVariant();
    const double limit = maxTerminalHeight();
    if (m_terminal && (!request || identity != m_terminalIdentity)) {
        // Dropped later: a button of the panel may be what asked to hide it.
        m_terminal->retire();
        m_terminal->hide();
        m_terminal->deleteLater();
        m_terminal = nullptr;
    }
    if (m_terminalHandle && (!request || (!m_terminalHandle->start() && m_terminalHandleLimit != limit))) {
        m_terminalHandle->hide();
        m_terminalHandle->deleteLater();
        m_terminalHandle = nullptr;
        m_terminalHandleLimit = -1;
    }
    if (!request)
        return;
    auto* column = static_cast<QVBoxLayout*>(m_mainColumn->layout());
    if (!m_terminal) {
        if (const PanelCatalog::Factory build = PanelCatalog::factory(PanelCatalog::terminal)) {
            m_terminal = qobject_cast<TerminalPanel*>(build(*m_window, *m_focus, *request, m_mainColumn));
            m_terminalIdentity = identity;
        }
        if (!m_terminal)
            return;
        column->addWidget(m_terminal);
        m_terminal->show();
    }
    if (!m_terminalHandle) {
        PanelSizes& sizes = PanelSizes::shared();
        m_terminalHandle = new ResizeHandle(
            ResizeHandle::Axis::vertical,
            Binding<double>{[&sizes] { return sizes.terminalHeight(); }, [&sizes](const double& height) { sizes.setTerminalHeight(height); }},
            WindowMetrics::terminalMinimum, limit, m_mainColumn);
        m_terminalHandleLimit = limit;
        column->insertWidget(column->indexOf(m_terminal), m_terminalHandle);
        m_terminalHandle->show();
    }
    m_terminal->setFixedHeight(int(std::min(PanelSizes::shared().terminalHeight(), limit)));
}

void MainWindow::renewSidebar()
{
    // A new theme gets a new sidebar, with fresh view state.
    auto* fresh = new SidebarView(*m_window, this);
    // In the old one's place among the window's children: under the sheets, panels and toasts.
    fresh->stackUnder(m_sidebar);
    delete layout()->replaceWidget(m_sidebar, fresh);
    m_sidebar->hide();
    m_sidebar->deleteLater();
    m_sidebar = fresh;
    showSidebar();
}

void MainWindow::showSidebar()
{
    const bool shown = m_window->showSidebar();
    m_sidebar->setVisible(shown);
    m_sidebarDivider->setVisible(shown);
    m_headerRow->layout()->setContentsMargins(shown ? 0 : int(WindowMetrics::headerInsetWithoutSidebar), 0, 0, 0);
}

void MainWindow::showActiveTab()
{
    const std::shared_ptr<TabState> tab = m_window->activeTab();
    if (m_tabContent && m_tabContent->tab() == tab)
        return;
    // Another tab gets a grid of its own.
    if (m_tabContent) {
        m_tabContent->hide();
        m_tabContent->deleteLater();
    }
    m_tabContent = new TabContent(*m_window, tab, *m_focus, m_contentRow);
    static_cast<QHBoxLayout*>(m_contentRow->layout())->insertWidget(0, m_tabContent, 1);
}

double MainWindow::maxPreviewWidth() const
{
    return WindowMetrics::maxPreviewWidth(m_contentSize.width(), int(m_window->activeTab()->columns().size()));
}

bool MainWindow::selectionBarShows() const
{
    return WindowMetrics::selectionBarShows(*m_window->activeTab());
}

void MainWindow::buildPreview()
{
    WindowState& window = *m_window;
    for (const PanelRow& beside : PanelCatalog::rows(PanelPlacement::besidePanes)) {
        if (const PanelCatalog::Factory build = PanelCatalog::factory(beside.id)) {
            m_preview = qobject_cast<PreviewPanel*>(build(window, *m_focus, PanelRequest{beside.id, {}, {}}, m_contentRow));
            break;
        }
    }
    if (m_preview)
        static_cast<QHBoxLayout*>(m_contentRow->layout())->addWidget(m_preview);
}

void MainWindow::showPreview()
{
    if (!m_tabContent)
        return;
    const WindowState& window = *m_window;
    const bool expanded = window.previewExpanded();
    const bool shown = PanelCatalog::request(PanelCatalog::preview, window).has_value();
    if (!m_preview && (shown || expanded))
        buildPreview();
    if (!m_preview)
        return;
    m_tabContent->setVisible(!expanded);

    auto* row = static_cast<QHBoxLayout*>(m_contentRow->layout());
    const double limit = maxPreviewWidth();
    if (m_previewHandle && (expanded || !shown || m_previewHandleLimit != limit)) {
        // The handle's range follows the limit; a new handle takes it.
        if (!m_previewHandle->start()) {
            delete m_previewHandle.data();
            m_previewHandleLimit = -1;
        }
    }
    if (shown && !expanded && !m_previewHandle) {
        PanelSizes& sizes = PanelSizes::shared();
        m_previewHandle = new ResizeHandle(
            ResizeHandle::Axis::horizontal,
            Binding<double>{[&sizes] { return sizes.previewWidth(); }, [&sizes](const double& width) { sizes.setPreviewWidth(width); }},
            WindowMetrics::previewMinimum, limit, m_contentRow);
        m_previewHandleLimit = limit;
        row->insertWidget(row->indexOf(m_preview), m_previewHandle);
    }

    m_preview->setVisible(shown);
    if (expanded) {
        m_preview->setMinimumWidth(0);
        m_preview->setMaximumWidth(QWIDGETSIZE_MAX);
        row->setStretchFactor(m_preview, 1);
    } else {
        const int width = int(std::min(PanelSizes::shared().previewWidth(), limit));
        m_preview->setFixedWidth(std::max(0, width));
        row->setStretchFactor(m_preview, 0);
    }
}

void MainWindow::measureWindow()
{
    if (!m_window->nsWindow)
        return;
    m_contentSize = WindowMetrics::contentSize(QSizeF(size()), m_window->showSidebar());
    showPreview();
    showTerminal();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    measureWindow();
    placeCorners();
}
