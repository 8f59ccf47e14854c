#pragma once

#include "platform/desktop/DesktopApps.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

class QMenu;

// The entries of an "Open With" submenu: every application that can open all
// the given files, the first file's default application first (marked
// " (default)"), then the others by name; choosing one opens all the files
// in it. Asks the desktop afresh each time. Main thread only, but for `apps`.
class OpenWithItems {
public:
    // Where the applications come from (the desktop's, or a stand-in in tests).
    struct Registry {
        std::function<QList<DesktopApp>(const QString&)> appsFor;
        std::function<std::optional<DesktopApp>(const QString&)> defaultFor;
        std::function<bool(const QString&, const QStringList&)> launch;

        static Registry desktop();
    };

    struct App {
        DesktopApp app;
        bool isDefault = false;
        bool operator==(const App&) const = default;
    };

    explicit OpenWithItems(QStringList urls) : m_urls(std::move(urls)) {}

    const QStringList& urls() const { return m_urls; }

    // The applications in menu order. Reads the files' types (their content
    // too, where the name says nothing): any thread but the main thread.
    static QList<App> apps(const QStringList& urls, const Registry& registry = shared());
    // The entry's title: the name, with " (default)" for the default application.
    static QString title(const App& app);

    // Adds the entries for `urls` to `menu` once `apps` has answered on the
    // pool; the menu stays empty until then.
    static void addTo(QMenu& menu, const QStringList& urls);

    // The registry in use: the desktop's unless a test installed another.
    static const Registry& shared();
    static void setShared(std::optional<Registry> registry);

private:
    static void fill(QMenu& menu, const QStringList& urls, const QList<App>& all);

    QStringList m_urls;
};
