// The filter and search field: the debounced search, the shown search's
// query, focusing the field and running saved searches.
#include "model/pane/PaneState.h"

#include "records/SavedSearch.h"
#include "services/toasts/Toasts.h"
#include "support/Blanks.h"
#include "support/concurrency/Delay.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

bool isSearch(const std::optional<Listing>& listing)
{
    return listing && listing->kind.which() == Listing::Kind::Case::search;
}

} // namespace

void PaneState::search()
{
    m_searchDebounce->cancel();
    if (m_isOpeningSavedSearch)
        return;

    SearchQuery query;
    query.text = Blanks::trimmed(m_filter);
    query.scope = m_searchScope;
    query.folder = m_url;
    query.kind = m_searchKind;
    query.changed = m_searchChanged;

    if (query.isRunnable()) {
        QPointer<PaneState> self(this);
        m_searchDebounce->start(searchDelay, [self, query] {
            if (self)
                self->show(Listing{Listing::Kind::search(query)});
        });
        return;
    }
    if (isSearch(m_listing))
        closeListing();
    applySort();
}

std::optional<SearchQuery> PaneState::currentSearch() const
{
    if (!isSearch(m_listing))
        return std::nullopt;
    return m_listing->kind.query();
}

void PaneState::focusFilter()
{
    setIsFiltering(true);
    setFilterFocusRequest(m_filterFocusRequest + 1);
}

void PaneState::open(const SavedSearch& saved)
{
    const SearchQuery query = saved.query();
    if (query.scope == SearchQuery::Scope::below) {
        const QString folder = normalizedURL(query.folder);
        if (folder != m_url) {
            // A relative path from a damaged sidebar file counts as missing.
            if (!QDir::isAbsolutePath(folder) || !QFileInfo::exists(folder)) {
                // The folder is gone: the pane and its fields stay as they are.
                const QString name = folder.mid(folder.lastIndexOf(u'/') + 1);
                Toasts::shared().show(QStringLiteral("“") + name + QStringLiteral("” isn’t there any more"),
                                      QStringLiteral("questionmark.folder"));
                return;
            }
            navigate(folder, {});
        }
    }

    m_isOpeningSavedSearch = true;
    setSearchScope(query.scope);
    setSearchKind(query.kind);
    setSearchChanged(query.changed);
    setFilter(query.text);
    m_isOpeningSavedSearch = false;

    m_searchDebounce->cancel();
    setIsFiltering(true);
    show(Listing{Listing::Kind::search(query)});
}
