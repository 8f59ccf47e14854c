/*
 * Turns the signals of a tiled view, which carry only an index, into calls on the pane and on the
 * host's callbacks, skipping callbacks that are empty.
 */
#include "views/filelist/LayoutBrowser.h"

#include "model/pane/PaneState.h"
#include "views/filelist/layouts/TiledView.h"

void LayoutBrowser::wireTiledView(TiledView& view, const std::shared_ptr<PaneState>& pane) const
{
    // The handlers hold their own copy of the callbacks and a share of the pane, so neither
    // depends on another owner while the view exists.
    const LayoutBrowser browser = *this;
    QObject::connect(&view, &TiledView::itemPressed, &view, [pane, browser](int index, Qt::KeyboardModifiers modifiers) {
        // Read before focus() runs, so the click lands on the item that was pressed even if the
        // focus callback changes the list.
        const QString url = pane->items().at(index).url;
        if (browser.focus)
            browser.focus();
        pane->click(url, modifiers);
    });
    QObject::connect(&view, &TiledView::itemDoubleClicked, &view, [pane](int index) {
        const QString url = pane->items().at(index).url;
        pane->setSelection({url});
        pane->setCursor(url);
        pane->setAnchor(url);
        pane->openSelection();
    });
    QObject::connect(&view, &TiledView::itemDragStarted, &view, [pane, browser](int index) {
        if (browser.startDrag)
            browser.startDrag(pane->items().at(index));
    });
    QObject::connect(&view, &TiledView::itemContextMenu, &view, [pane, browser](int index, const QPoint& at) {
        if (browser.showItemMenu)
            browser.showItemMenu(pane->items().at(index), at);
    });
    QObject::connect(&view, &TiledView::backgroundPressed, &view, [pane, browser] {
        if (browser.focus)
            browser.focus();
        pane->setSelection({});
    });
    QObject::connect(&view, &TiledView::backgroundContextMenu, &view, [browser](const QPoint& at) {
        if (browser.showBackgroundMenu)
            browser.showBackgroundMenu(at);
    });
    if (browser.chrome)
        browser.chrome(&view);
}
