/*
 * Keeps one table from tab to page factory and answers from it which tabs the settings sheet can
 * offer. Both tabs() and shown() ask page(), so they agree on what counts as a tab with a page.
 */
#include "views/customize/CustomizePages.h"

#include "views/customize/AppearanceSettings.h"
#include "views/customize/GeneralSettings.h"
#include "views/customize/SidebarSettings.h"

#include <QHash>

namespace CustomizePages {
namespace {

// Made on first use, so a page can be registered at any point of the program's start.
QHash<CustomizeTab, Page>& registered()
{
    static QHash<CustomizeTab, Page> pages;
    return pages;
}

} // namespace

QString title(CustomizeTab tab)
{
    return CustomizeTabs::rawValue(tab);
}

QString symbol(CustomizeTab tab)
{
    switch (tab) {
    case CustomizeTab::sidebar: return QStringLiteral("sidebar.left");
    case CustomizeTab::appearance: return QStringLiteral("paintpalette");
    case CustomizeTab::general: return QStringLiteral("gearshape");
    case CustomizeTab::learn: return QStringLiteral("graduationcap");
    }
    return {};
}

// A second page for the same tab replaces the first.
void setPage(CustomizeTab tab, Page page)
{
    registered().insert(tab, std::move(page));
}

// An entry with an empty factory counts as no page. The result is a copy, so it stays valid when
// the table changes.
std::optional<Page> page(CustomizeTab tab)
{
    const auto found = registered().constFind(tab);
    if (found == registered().cend() || !found->make)
        return std::nullopt;
    return *found;
}

QList<CustomizeTab> tabs()
{
    QList<CustomizeTab> withPages;
    for (CustomizeTab tab : CustomizeTabs::allCases()) {
        if (page(tab))
            withPages.append(tab);
    }
    return withPages;
}

// For example, a request for the learn tab without a page gives the first entry of tabs().
std::optional<CustomizeTab> shown(std::optional<CustomizeTab> requested)
{
    const CustomizeTab wanted = requested.value_or(CustomizeTab::sidebar);
    if (page(wanted))
        return wanted;
    const QList<CustomizeTab> available = tabs();
    return available.isEmpty() ? std::nullopt : std::optional(available.first());
}

// The static's initialiser runs once, so a later call can't overwrite a page that setPage() has
// put in since.
void install()
{
    static const bool installed = [] {
        setPage(CustomizeTab::sidebar,
                {[](WindowState& window, QWidget* parent) -> QWidget* { return new SidebarSettings(window, parent); }});
        setPage(CustomizeTab::appearance,
                {[](WindowState& window, QWidget* parent) -> QWidget* { return new AppearanceSettings(window, parent); }});
        setPage(CustomizeTab::general, {[](WindowState&, QWidget* parent) -> QWidget* { return new GeneralSettings(parent); }});
        return true;
    }();
    (void)installed;
}

} // namespace CustomizePages
