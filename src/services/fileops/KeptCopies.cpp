#include "services/fileops/KeptCopies.h"

#include "platform/files/FileSystem.h"
#include "platform/files/PrivateFolder.h"
#include "platform/files/Trash.h"
#include "platform/settings/AppPaths.h"
#include "services/fileops/CopyEngine.h"
#include "services/fileops/FileOperations.h"
#include "support/Paths.h"

#include <QUuid>

#include <cerrno>

namespace {

// Copies `from` to `to` (which must be free) with its whole contents.
bool copyKeptItem(const QString& from, const QString& to)
{
    CopyProgress progress;
    return CopyEngine::copy(from, to, CopyEngine::size(from), progress).has_value();
}

// Moves `from` to the free path `to`, copying across volumes.
bool moveKeptItem(const QString& from, const QString& to)
{
    const auto renamed = FileSystem::rename(from, to);
    if (renamed)
        return true;
    if (renamed.error().code != EXDEV || !copyKeptItem(from, to))
        return false;
    (void)FileSystem::removeItem(from);
    return true;
}

} // namespace

namespace KeptCopies {

std::optional<QString> keep(const QString& item, const QString& name, const std::optional<QString>& backups)
{
    const QString base = AppPaths::dataDirectory();
    if (!FileSystem::makeFolders(base))
        return std::nullopt;
    const QString folder = Paths::appending(
        base, QStringLiteral("tollin-discard-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    if (!PrivateFolder::prepare(folder))
        return std::nullopt;
    struct Cleanup {
        QString folder;
        ~Cleanup() { PrivateFolder::clear(folder); }
    } cleanup{folder};

    const QString copy = Paths::appending(folder, name);
    if (!copyKeptItem(item, copy))
        return std::nullopt;
    if (!backups) {
        const auto trashed = Trash::trashItem(copy);
        if (!trashed)
            return std::nullopt;
        return *trashed;
    }
    const QString destination = FileOperations::uniqueURL(Paths::appending(Paths::normalized(*backups), name), false);
    if (!moveKeptItem(copy, destination))
        return std::nullopt;
    return destination;
}

bool putBack(const QString& copy, const QString& item)
{
    if (!FileSystem::exists(copy))
        return false; // the Trash was emptied, or the copy moved away
    (void)FileSystem::makeFolders(Paths::parent(item));
    if (FileSystem::exists(item) && !Trash::trashItem(item))
        return false;
    const bool fromTrash = Trash::trashHolding(copy).has_value();
    if (!moveKeptItem(copy, item))
        return false;
    if (fromTrash)
        Trash::removeInfo(copy);
    return true;
}

} // namespace KeptCopies
