/*
 * Turns folder paths and mounted volumes into sidebar entries. The constructor normalises the path
 * it is given, and presence lookups ask with the same normalised form. The favorites list starts
 * from fixed candidates, drops folders known to be absent and may append Repos, so its content can
 * differ between calls. Volumes pass one by one through a single conversion that picks the icon,
 * free-space texts and eject flag. Cloud folder names are split separately into provider and
 * account.
 */
#include "model/sidebar/Place.h"

#include "model/sidebar/StandardFolders.h"
#include "platform/settings/AppPaths.h"
#include "support/Formatters.h"
#include "support/Paths.h"

#include <QStandardPaths>

namespace {

// An XDG user folder; the home folder when none is configured.
QString userFolder(QStandardPaths::StandardLocation location, const QString& home)
{
    const QString path = QStandardPaths::writableLocation(location);
    return path.isEmpty() ? home : path;
}

QKeyCombination commandShift(Qt::Key key)
{
    return QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, key);
}

} // namespace

// Inside the parentheses each name means the parameter, so the moves and the normalisation read
// the arguments, not the members of the same name.
Place::Place(QString name, const QString& url, QString symbol, std::optional<QKeyCombination> shortcut,
             std::optional<QString> detail, std::optional<QString> trailing, bool isEjectable)
    : name(std::move(name))
    , url(Paths::normalized(url))
    , symbol(std::move(symbol))
    , shortcut(shortcut)
    , detail(std::move(detail))
    , trailing(std::move(trailing))
    , isEjectable(isEjectable)
{
}

QList<Place> Place::favorites()
{
    const QString home = AppPaths::home();
    QList<Place> places{
        Place(QStringLiteral("Home"), home, QStringLiteral("house"), commandShift(Qt::Key_H)),
        Place(QStringLiteral("Desktop"), userFolder(QStandardPaths::DesktopLocation, home),
              QStringLiteral("menubar.dock.rectangle"), commandShift(Qt::Key_D)),
        Place(QStringLiteral("Documents"), userFolder(QStandardPaths::DocumentsLocation, home), QStringLiteral("doc"),
              commandShift(Qt::Key_O)),
        Place(QStringLiteral("Downloads"), userFolder(QStandardPaths::DownloadLocation, home),
              QStringLiteral("arrow.down.circle"), QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_L)),
        Place(QStringLiteral("Pictures"), userFolder(QStandardPaths::PicturesLocation, home), QStringLiteral("photo")),
        Place(QStringLiteral("Music"), userFolder(QStandardPaths::MusicLocation, home), QStringLiteral("music.note")),
        Place(QStringLiteral("Videos"), userFolder(QStandardPaths::MoviesLocation, home), QStringLiteral("film")),
    };
    // A user folder that does not exist (or is not a folder) is left out
    // rather than listed to fail when opened; it comes back once it exists.
    // Until the first answer it is listed, as it usually exists; Repos,
    // which usually does not, waits for its answer.
    StandardFolders& found = StandardFolders::shared();
    // Unconfigured user folders fall back to home, so several entries can carry this path. They
    // are kept without a presence lookup, as is Home itself.
    const QString homeURL = Paths::normalized(home);
    places.removeIf([&](const Place& place) {
        if (place.url == homeURL)
            return false;
        const std::optional<StandardFolders::Presence> presence = found.presence(place.url);
        // An empty answer means not known yet and keeps the entry; only a definite "not a folder"
        // removes it.
        return presence && !presence->isFolder;
    });
    const QString repos = Paths::appending(home, QStringLiteral("Repos"));
    const std::optional<StandardFolders::Presence> reposFound = found.presence(Paths::normalized(repos));
    if (reposFound && reposFound->exists)
        places.append(Place(QStringLiteral("Repos"), repos, QStringLiteral("chevron.left.forwardslash.chevron.right"),
                            commandShift(Qt::Key_R)));
    return places;
}

Place Place::volume(const MountedVolume& volume)
{
    // Normalised before the root test, which compares exact text.
    const QString path = Paths::normalized(volume.path);
    const bool isRoot = path == QLatin1String("/");
    Place place(volume.name.value_or(Paths::fileName(path)), path,
                isRoot ? QStringLiteral("internaldrive") : QStringLiteral("externaldrive"));
    // Needs the url set above, because the detail text begins with it.
    place.setCapacities(volume.availableCapacity, volume.totalCapacity);
    // The root keeps the default of not ejectable, whatever its flags say.
    if (!isRoot) {
        // The first flag that is true decides. With neither set, a volume counts as ejectable only
        // when it is known not to be internal; an unknown isInternal gives false.
        if (volume.isEjectable.value_or(false))
            place.isEjectable = true;
        else if (volume.isRemovable.value_or(false))
            place.isEjectable = true;
        else
            place.isEjectable = volume.isInternal.has_value() && !*volume.isInternal;
    }
    return place;
}

// Both texts are cleared first, so a refresh without an available size leaves no stale figures.
// With only the available size known, trailing is set and detail stays empty.
void Place::setCapacities(std::optional<qint64> available, std::optional<qint64> total)
{
    trailing.reset();
    detail.reset();
    if (!available)
        return;
    const QString free = Formatters::byteCount(*available);
    trailing = free + QStringLiteral(" free");
    if (total)
        detail = url + QStringLiteral(" · ") + free + QStringLiteral(" free of ") + Formatters::byteCount(*total);
}

QList<Place> Place::volumes(const Volumes& source)
{
    QList<Place> places;
    for (const MountedVolume& mounted : source.mounted())
        places.append(volume(mounted));
    return places;
}

QList<Place> Place::cloud()
{
    return {};
}

// Splits at the first hyphen after any leading ones: "--Box-Work" has start 2 and hyphen 5, giving
// provider "Box" and rest "Work". "GoogleDrive-Personal" gives the name "Google Drive" with
// account "Personal", while "GoogleDrive-Work" gives "Google Drive – Work" without an account.
Place::CloudName Place::cloudName(const QString& folderName)
{
    qsizetype start = 0;
    while (start < folderName.size() && folderName[start] == u'-')
        ++start;
    if (start == folderName.size())
        return {folderName, std::nullopt}; // hyphens only: shown as it is
    const qsizetype hyphen = folderName.indexOf(u'-', start);
    // A length of -1 makes mid() take everything up to the end, for names without a second part.
    const QString provider = folderName.mid(start, hyphen < 0 ? -1 : hyphen - start);
    const QString rest = hyphen < 0 ? QString() : folderName.mid(hyphen + 1);
    const QString shown = provider == QLatin1String("GoogleDrive") ? QStringLiteral("Google Drive") : provider;
    // Comes before the tests on the rest, so Box drops whatever follows its hyphen.
    if (provider == QLatin1String("Box"))
        return {QStringLiteral("Box"), std::nullopt};
    if (rest.isEmpty())
        return {shown, std::nullopt};
    if (rest.contains(u'@') || rest == QLatin1String("Personal"))
        return {shown, rest};
    return {shown + QStringLiteral(" – ") + rest, std::nullopt};
}
