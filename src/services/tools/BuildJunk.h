#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Finds the folders under a starting folder that development tools create
// and can recreate on demand (package installs, build outputs, caches,
// virtual environments), by a fixed table of folder names and the project
// files that must stand beside them. Blocking: call it off the main thread.
namespace BuildJunk {

struct Found {
    QString url;  // the folder's normalised path
    QString kind; // the label of the rule that matched
    const QString& id() const { return url; }
    bool operator==(const Found&) const = default;
};

struct Rule {
    QString name; // the folder name, compared exactly
    QString kind;
    std::optional<QStringList> markers; // one of them must stand beside the folder; none: the name decides
};

// The 18 rules, in the order they are tried.
const QList<Rule>& rules();

// The matching folders down to `depth` levels below `folder`, in the order of
// the walk. A reported folder is not entered; nor are ".git" and "Library"
// folders, symbolic links, or folders at level `depth`.
QList<Found> find(const QString& folder, int depth);

// Whether one of `markers` exists (file or folder) in the folder that holds
// `folder`; true when there are no markers.
bool matches(const std::optional<QStringList>& markers, const QString& folder);

// Xcode's DerivedData folder in the user's home folder (whether or not it exists).
QString xcodeDerivedData();

} // namespace BuildJunk
