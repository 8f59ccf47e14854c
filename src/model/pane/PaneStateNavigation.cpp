// Navigation: going to folders, revealing items, listings and the history.
#include "model/pane/PaneState.h"

#include "services/folders/Frecency.h"
#include "support/ObservedField.h"
#include "support/Paths.h"

void PaneState::navigate(const QString& to, const QSet<QString>& selecting)
{
    const QString folder = normalizedURL(to);
    if (folder != m_url) {
        m_backStack.append(m_url);
        emit backStackChanged();
        assignAndNotify(m_forwardStack, {}, this, &PaneState::forwardStackChanged);
        show(folder, selecting);
        return;
    }
    if (m_listing) {
        setListing(std::nullopt);
        setListingNote(std::nullopt);
        setSearchScope(SearchQuery::Scope::here);
        load(selecting, false);
        return;
    }
    if (!selecting.isEmpty())
        reveal(selecting.values(), false);
}

void PaneState::replaceFolder(const QString& to, const QSet<QString>& selecting)
{
    const QString folder = normalizedURL(to);
    if (!m_backStack.isEmpty() && m_backStack.constLast() == folder) {
        m_backStack.removeLast();
        emit backStackChanged();
    }
    show(folder, selecting);
}

void PaneState::show(const QString& folder, const QSet<QString>& selecting)
{
    m_fallback.reset();
    setUrl(folder);
    setPropertySort(std::nullopt);
    setListing(std::nullopt);
    setListingNote(std::nullopt);
    setSearchScope(SearchQuery::Scope::here);
    setFilter(QString());
    setIsFiltering(false);
    setIsEditingPath(false);
    Frecency::shared().visit(folder);
    load(selecting, true);
}

void PaneState::reveal(const QList<QString>& urls, bool rename)
{
    if (urls.isEmpty())
        return;
    QSet<QString> pending;
    for (const QString& url : urls)
        pending.insert(normalizedURL(url));
    m_selectionModel.setPendingSelection(pending);
    // The rename of an item just made stays asked for (the selection shown
    // after the previous one's rename, say).
    if (rename)
        setPendingRename(normalizedURL(urls.first()));
    else if (!m_pendingRename || m_pendingRename != m_renameOfMade)
        setPendingRename(std::nullopt);
    load(selection(), false);
}

void PaneState::show(const Listing& listing)
{
    setListing(listing);
    setListingNote(std::nullopt);
    m_sortChosen = false;
    setSelection({});
    setCursor(std::nullopt);
    load({}, false);
}

void PaneState::closeListing()
{
    if (!m_listing)
        return;
    setListing(std::nullopt);
    setListingNote(std::nullopt);
    setSearchScope(SearchQuery::Scope::here);
    load({}, false);
}

bool PaneState::canGoBack() const
{
    return m_listing.has_value() || !m_backStack.isEmpty();
}

void PaneState::goBack()
{
    if (m_listing) {
        closeListing();
        return;
    }
    if (m_backStack.isEmpty())
        return;
    const QString previous = m_backStack.takeLast();
    emit backStackChanged();
    m_forwardStack.append(m_url);
    emit forwardStackChanged();
    const QString left = m_url;
    show(previous, {left});
}

void PaneState::goForward()
{
    if (m_forwardStack.isEmpty())
        return;
    const QString next = m_forwardStack.takeLast();
    emit forwardStackChanged();
    m_backStack.append(m_url);
    emit backStackChanged();
    show(next, {});
}

void PaneState::goUp()
{
    if (m_url == QLatin1String("/"))
        return;
    const QString left = m_url;
    navigate(Paths::parent(m_url), {left});
}

QList<QString> PaneState::recentFolders() const
{
    QList<QString> result;
    QSet<QString> seen;
    for (auto it = m_backStack.crbegin(); it != m_backStack.crend(); ++it) {
        if (!seen.contains(*it)) {
            seen.insert(*it);
            result.append(*it);
        }
    }
    return result;
}
