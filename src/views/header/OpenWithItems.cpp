/*
 * Finds the applications that can open a set of files and lists them in a menu. addTo runs apps on
 * a thread pool with a copy of the current registry, then hands the result to fill, which makes
 * the entries. The registry bundles the lookup, default and launch functions, so setShared can
 * replace the desktop's for all of them at once.
 */
#include "views/header/OpenWithItems.h"

#include "support/concurrency/Async.h"
#include "support/concurrency/ThreadPools.h"
#include "views/controls/menus/MenuSymbol.h"

#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QSet>

namespace {

// Empty until setShared stores a registry; shared falls back to the desktop's while it is empty.
std::optional<OpenWithItems::Registry>& installedRegistry()
{
    static std::optional<OpenWithItems::Registry> registry;
    return registry;
}

// Names compared by their Unicode scalars after canonical normalisation, not by locale.
bool openWithNameBefore(const DesktopApp& a, const DesktopApp& b)
{
    const QList<uint> left = a.name.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.name.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.cbegin(), left.cend(), right.cbegin(), right.cend());
}

// An absolute path is used only if a file exists there; any other name is looked up in the icon
// theme.
QIcon openWithIcon(const QString& name)
{
    if (name.isEmpty())
        return {};
    if (name.startsWith(u'/'))
        return QFileInfo(name).isFile() ? QIcon(name) : QIcon();
    return QIcon::fromTheme(name);
}

} // namespace

OpenWithItems::Registry OpenWithItems::Registry::desktop()
{
    return {&DesktopApps::appsFor, &DesktopApps::defaultFor, &DesktopApps::launch};
}

// The reference can point into the replaceable registry, so code that needs it across a setShared
// call must take a copy, as addTo does.
const OpenWithItems::Registry& OpenWithItems::shared()
{
    static const Registry desktopRegistry = Registry::desktop();
    const std::optional<Registry>& installed = installedRegistry();
    return installed ? *installed : desktopRegistry;
}

void OpenWithItems::setShared(std::optional<Registry> registry)
{
    installedRegistry() = std::move(registry);
}

// Keeps the applications that open every file, then puts the first file's default in front. If the
// first file gives A, B, C and the second B, C, D, then B and C remain; with C as the default the
// result is C, B.
QList<OpenWithItems::App> OpenWithItems::apps(const QStringList& urls, const Registry& registry)
{
    if (urls.isEmpty())
        return {};
    QList<DesktopApp> candidates = registry.appsFor(urls.first());
    for (qsizetype i = 1; i < urls.size(); ++i) {
        QSet<QString> opening;
        for (const DesktopApp& app : registry.appsFor(urls[i]))
            opening.insert(app.id);
        candidates.removeIf([&](const DesktopApp& app) { return !opening.contains(app.id); });
    }
    const std::optional<DesktopApp> preferred = registry.defaultFor(urls.first());
    QList<DesktopApp> kept;
    QSet<QString> names;
    // Of several applications with the same name the first is kept, so the registry's order
    // decides which one is listed.
    for (const DesktopApp& app : std::as_const(candidates)) {
        if (names.contains(app.name))
            continue;
        names.insert(app.name);
        kept.append(app);
    }
    // The default is taken out here because it is added again at the head, outside the sorted
    // part.
    if (preferred)
        kept.removeIf([&](const DesktopApp& app) { return app.id == preferred->id; });
    std::stable_sort(kept.begin(), kept.end(), openWithNameBefore);
    QList<App> result;
    if (preferred)
        result.append({*preferred, true});
    for (const DesktopApp& app : std::as_const(kept))
        result.append({app, false});
    return result;
}

QString OpenWithItems::title(const App& app)
{
    return app.isDefault ? app.app.name + QStringLiteral(" (default)") : app.app.name;
}

void OpenWithItems::addTo(QMenu& menu, const QStringList& urls)
{
    // A file's type may take its content (a name that says nothing): the
    // applications are found on the pool, and the entries come with them
    // while the menu lives.
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                     [urls, registry = shared()] { return apps(urls, registry); }),
                   &menu, [menu = &menu, urls](const QList<App>& found) { fill(*menu, urls, found); });
}

void OpenWithItems::fill(QMenu& menu, const QStringList& urls, const QList<App>& all)
{
    if (all.isEmpty()) {
        menu.addAction(QStringLiteral("No apps can open this"))->setEnabled(false);
        return;
    }
    for (qsizetype i = 0; i < all.size(); ++i) {
        const App& app = all[i];
        QAction* action = menu.addAction(openWithIcon(app.app.iconName), MenuSymbol::title(title(app)));
        const QString id = app.app.id;
        // The registry is looked up at the click, so a registry set after the menu was filled does
        // the launching.
        QObject::connect(action, &QAction::triggered, &menu, [id, urls] { shared().launch(id, urls); });
        // The separator sets the first entry apart from the rest; a single application gets none.
        if (i == 0 && all.size() > 1)
            menu.addSeparator();
    }
}
