#pragma once

#include "platform/mounts/Volumes.h"

#include <QKeyCombination>
#include <QList>
#include <QString>
#include <optional>

// One entry the sidebar can show and open: a built-in favorite folder, an
// added favorite, a cloud folder, a mounted volume or a recent folder. Its
// url is always the normalised path of what it opens; places are identified
// (and compared by folder) by that path, as exact text.
struct Place {
    QString name;
    QString url;
    QString symbol;
    std::optional<QKeyCombination> shortcut; // built-in favorites only
    std::optional<QString> detail;           // help text: a volume's capacity line, a cloud account
    std::optional<QString> trailing;         // a volume's free space
    bool isEjectable = false;

    Place() = default;
    // `url` is normalised here.
    Place(QString name, const QString& url, QString symbol, std::optional<QKeyCombination> shortcut = std::nullopt,
          std::optional<QString> detail = std::nullopt, std::optional<QString> trailing = std::nullopt,
          bool isEjectable = false);

    const QString& id() const { return url; }

    // The built-in favorites, in fixed order: Home, Desktop, Documents,
    // Downloads, Pictures, Music, Videos (the XDG user folders; one that is
    // not configured is the home folder; one whose folder does not exist is
    // left out), and Repos when something named "Repos" exists in the home
    // folder. Computed on every call, from what `StandardFolders` last found
    // (a user folder is listed until its first answer, Repos only after its
    // own): nothing here waits on a file system, and each call asks again
    // in the background (`StandardFolders::changed` tells a change).
    static QList<Place> favorites();

    // The mounted volumes of `source`, in its order (the root first).
    static QList<Place> volumes(const Volumes& source = Volumes::shared());
    // One volume as a place.
    static Place volume(const MountedVolume& volume);
    // A volume's free-space texts (`trailing`, `detail`) for these capacities in bytes.
    void setCapacities(std::optional<qint64> available, std::optional<qint64> total);

    // Cloud-storage folders: none occur on Linux, so the list is empty.
    static QList<Place> cloud();

    // The provider name and account shown for a cloud-storage folder name.
    struct CloudName {
        QString name;
        std::optional<QString> account;
        bool operator==(const CloudName&) const = default;
    };
    static CloudName cloudName(const QString& folderName);

    bool operator==(const Place&) const = default;
};
