#pragma once

#include <QList>
#include <QString>
#include <optional>

// The code editors and terminal applications that items can be handed to.
// Only the seam the palette calls on is here: no application is known yet,
// so `chosen` gives none and `open` opens nothing.
namespace ExternalApps {

enum class Role { editor, terminal };

struct App {
    QString id;   // the application's desktop-entry id
    QString name; // its display name
    QString url;  // the location of its desktop entry
    bool operator==(const App&) const = default;
};

// The application to use for `role`, or none.
std::optional<App> chosen(Role role);

// Opens every item of `urls` in the application of `role`.
void open(const QList<QString>& urls, Role role);

} // namespace ExternalApps
