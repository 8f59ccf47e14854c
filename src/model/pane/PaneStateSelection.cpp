// Selection, cursor and type-ahead (forwards to the pane's `PaneSelection`),
// entering the cursor's folder and asking for the selection to be opened.
#include "model/pane/PaneState.h"

#include "services/properties/FileProperties.h"

void PaneState::selectionModelChanged(PaneSelection::Fields fields)
{
    // The selection object notifies once per change; the pane's observers
    // keep one signal per field, in the order of the fields.
    if (fields.testFlag(PaneSelection::Field::selection))
        emit selectionChanged();
    if (fields.testFlag(PaneSelection::Field::cursor))
        emit cursorChanged();
    if (fields.testFlag(PaneSelection::Field::anchor))
        emit anchorChanged();
    if (fields.testFlag(PaneSelection::Field::pendingSelection))
        emit pendingSelectionChanged();
}

std::optional<FileItem> PaneState::item(const std::optional<QString>& url) const
{
    return m_selectionModel.item(url);
}

QList<FileItem> PaneState::selectedItems() const
{
    return m_selectionModel.selectedItems();
}

void PaneState::click(const QString& url, Qt::KeyboardModifiers modifiers)
{
    m_selectionModel.click(url, modifiers);
}

void PaneState::moveCursor(int by, bool extend)
{
    m_selectionModel.moveCursor(by, extend);
}

bool PaneState::isTiled() const
{
    if (m_viewMode == ViewMode::grid)
        return true;
    return m_viewMode == ViewMode::table && !m_listing
        && FileProperties::shared().columns(m_url).layout == QStringLiteral("gallery");
}

void PaneState::selectAll()
{
    m_selectionModel.selectAll();
}

void PaneState::invertSelection()
{
    m_selectionModel.invertSelection();
}

void PaneState::typeAhead(const QString& text)
{
    m_selectionModel.typeAhead(text);
}

void PaneState::enterCursorFolder()
{
    const std::optional<FileItem> folder = item(cursor());
    if (!folder || !folder->isFolder)
        return;
    // A link to the pane's own folder goes nowhere; the request must not
    // linger until some later reload.
    if (!m_listing && normalizedURL(folder->destination) == m_url)
        return;
    m_selectFirstOnLoad = true;
    navigate(folder->destination, {});
}

void PaneState::openSelection()
{
    activateItems(selectedItems());
}

void PaneState::activateItems(const QList<FileItem>& items)
{
    if (!items.isEmpty())
        emit itemsActivated(items);
}
