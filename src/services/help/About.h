#pragma once

#include <QList>
#include <QString>
#include <optional>

// The credits of the About panel: the maker's addresses, a line of thanks and
// every open-source component the program ships with, each under a heading
// that says what it is used for, followed by its licence text from the
// "Acknowledgements" resource folder. Nothing is stored: the licence files are
// read again on every call. Main thread.
namespace About {

// The maker's web site (a bare host name) and support address.
inline const QString webSite = QStringLiteral("tollin.app");
inline const QString supportAddress = QStringLiteral("support@tollin.app");

struct Component {
    QString name;      // shown in the heading; the licence file's base name
    QString purpose;   // "…, for " + purpose
};

// Every credited component, in the order the credits list them.
const QList<Component>& components();

// How a run of the credits looks: body and heading centred (the heading
// semibold), licence texts smaller, secondary and flush left.
enum class Style { body, heading, licence };

struct Run {
    QString text;
    Style style;

    bool operator==(const Run&) const = default;
};

// The credits as styled runs, with the licence files of `folder` (the
// program's "Acknowledgements" folder when not given). A component whose file
// is missing, unreadable or not UTF-8 keeps its heading alone.
QList<Run> credits(const std::optional<QString>& folder);
QList<Run> credits();

// The runs joined as plain text.
QString plainText(const QList<Run>& runs);

} // namespace About
