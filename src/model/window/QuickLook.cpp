/*
 * Holds the panel's items and arrow-key step, while callbacks supplied by the view show, hide and
 * reload it. A toggle stores both before it reloads and shows; a later selection change replaces
 * just the items, so the keys keep their target. toggleQuickLook ties this to a window and its
 * active pane.
 */
#include "model/window/QuickLook.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"

#include <algorithm>

QuickLook& QuickLook::shared()
{
    // Allocated and never deleted, so it still exists while other statics are destroyed at exit.
    static QuickLook* instance = new QuickLook;
    return *instance;
}

void QuickLook::setPresenter(Presenter presenter)
{
    m_presenter = std::move(presenter);
}

bool QuickLook::isVisible() const
{
    return m_presenter.isVisible && m_presenter.isVisible();
}

void QuickLook::toggle(const QList<QString>& urls, Move move)
{
    if (isVisible()) {
        if (m_presenter.hide)
            m_presenter.hide();
        return;
    }
    if (urls.isEmpty() || !m_presenter.show)
        return;
    m_urls = urls;
    m_move = std::move(move);
    reload();
    m_presenter.show();
}

void QuickLook::follow(const QList<QString>& urls)
{
    if (!isVisible() || urls.isEmpty() || urls == m_urls)
        return;
    m_urls = urls;
    reload();
}

WindowState* QuickLook::window() const
{
    return static_cast<WindowState*>(m_window.data());
}

void QuickLook::setWindow(WindowState* window)
{
    m_window = window;
}

std::optional<QString> QuickLook::previewItem(qsizetype index) const
{
    if (index < 0 || index >= m_urls.size())
        return std::nullopt;
    return m_urls.at(index);
}

bool QuickLook::handleKey(int key)
{
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    if (m_move)
        m_move(key == Qt::Key_Up ? -1 : 1);
    return true;
}

void QuickLook::reload()
{
    ++m_reloads;
    if (m_presenter.reload)
        m_presenter.reload();
}

void toggleQuickLook(WindowState& window)
{
    // The pane of this moment: the panel's keys keep stepping through it.
    const TabState::Pane pane = window.activeTab()->activePane();
    // Held weakly: the stored step must not keep a closed pane alive, and does nothing once the
    // pane is gone.
    const std::weak_ptr<PaneState> kept = pane;
    if (!QuickLook::shared().isVisible())
        QuickLook::shared().setWindow(&window);
    QuickLook::shared().toggle(window.selectedURLs(), [kept](int step) {
        const std::shared_ptr<PaneState> target = kept.lock();
        if (!target)
            return;
        // With 4 tiles in a row, Up moves by -4; max keeps the step from becoming 0 when there are
        // no columns.
        target->moveCursor(target->isTiled() ? step * std::max(1, target->gridColumns()) : step, false);
    });
}
