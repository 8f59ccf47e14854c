#include "services/fileops/RenameRecords.h"

#include "platform/files/FileSystem.h"
#include "platform/files/FolderEntries.h"
#include "platform/files/WriterLock.h"
#include "platform/settings/AppPaths.h"
#include "services/folders/PartialCopies.h"
#include "support/Clock.h"
#include "support/JsonFile.h"
#include "support/Paths.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>
#include <string>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RenameRecords {
namespace {

// A record's name is a UUID and this; while it is written, this and ".writing".
const QString recordSuffix = QStringLiteral(".json");
const QString writingSuffix = QStringLiteral(".json.writing");

// A path as text that keeps every byte of it.
QString recordPathText(const QString& path)
{
    return QString::fromLatin1(Paths::encoded(path).toPercentEncoding("/"));
}

std::optional<QString> recordPathFrom(const QJsonValue& value)
{
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return Paths::decoded(QByteArray::fromPercentEncoding(value.toString().toLatin1()));
}

// Whether anything is at `path`, or it cannot be told.
bool isTaken(const QString& path)
{
    struct stat info {};
    return ::lstat(Paths::encoded(path).constData(), &info) == 0 || errno != ENOENT;
}

std::optional<QList<Item>> recordItems(const QJsonDocument& document)
{
    if (!document.isObject() || !document.object().value(QStringLiteral("items")).isArray())
        return std::nullopt;
    QList<Item> items;
    for (const QJsonValue& value : document.object().value(QStringLiteral("items")).toArray()) {
        const QJsonObject object = value.toObject();
        const auto oldPath = recordPathFrom(object.value(QStringLiteral("old")));
        const auto hiddenPath = recordPathFrom(object.value(QStringLiteral("hidden")));
        const auto newPath = recordPathFrom(object.value(QStringLiteral("new")));
        if (!oldPath || !hiddenPath || !newPath)
            return std::nullopt;
        items.append(Item{*oldPath, *hiddenPath, *newPath});
    }
    return items;
}

// Settles the items of one record; whether none is left hidden.
bool settleRecord(const QList<Item>& items)
{
    QList<const Item*> hidden;
    for (const Item& item : items)
        if (isTaken(item.hiddenPath))
            hidden.append(&item);
    // Killed while the items left their names, some new names may still be
    // held by items of the batch that had not moved yet: then the hidden
    // ones go back, and their old names are free. Killed later, every new
    // name is free.
    bool forward = true;
    for (const Item* item : hidden)
        forward = forward && !isTaken(item->newPath);
    bool settled = true;
    for (const Item* item : hidden) {
        const QString& first = forward ? item->newPath : item->oldPath;
        const QString& second = forward ? item->oldPath : item->newPath;
        if (!FileSystem::rename(item->hiddenPath, first) && !FileSystem::rename(item->hiddenPath, second))
            settled = !isTaken(item->hiddenPath) && settled;
    }
    return settled;
}

} // namespace

QString folder()
{
    return Paths::appending(AppPaths::dataDirectory(), QStringLiteral("Renames"));
}

Record::Record(QString path, int fd) : m_path(std::move(path)), m_fd(fd) {}

Record::~Record()
{
    ::unlink(Paths::encoded(m_path).constData());
    ::close(m_fd);
}

std::expected<std::unique_ptr<Record>, Error> begin(const QList<Item>& items, const QString& folder)
{
    QJsonArray list;
    for (const Item& item : items)
        list.append(QJsonObject{{QStringLiteral("old"), recordPathText(item.oldPath)},
                                {QStringLiteral("hidden"), recordPathText(item.hiddenPath)},
                                {QStringLiteral("new"), recordPathText(item.newPath)}});
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString path = Paths::appending(folder, name + recordSuffix);
    const QString writing = Paths::appending(folder, name + writingSuffix);
    if (auto written = JsonFile::write(writing, QJsonDocument(QJsonObject{{QStringLiteral("items"), list}}),
                                       QJsonDocument::Compact);
        !written)
        return std::unexpected(written.error());
    const int fd = ::open(Paths::encoded(writing).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || !WriterLock::hold(fd)) {
        const Error error = FileSystem::posixError(fd < 0 ? errno : EWOULDBLOCK);
        if (fd >= 0)
            ::close(fd);
        ::unlink(Paths::encoded(writing).constData());
        return std::unexpected(error);
    }
    if (auto named = FileSystem::rename(writing, path); !named) {
        ::close(fd);
        ::unlink(Paths::encoded(writing).constData());
        return std::unexpected(named.error());
    }
    return std::make_unique<Record>(path, fd);
}

void settleAbandoned(const QString& folder)
{
    const int fd = ::open(Paths::encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    FolderEntries listing(FolderEntries::Descriptor{fd}, FolderEntries::Types::asListed);
    std::vector<std::string> names;
    while (const FolderEntries::Entry* entry = listing.next())
        names.emplace_back(entry->name);
    const std::time_t now = Clock::now().toSecsSinceEpoch();
    for (const std::string& name : names) {
        const QString text = Paths::decoded(name);
        if (text.endsWith(writingSuffix)) {
            // Written by a process that died before its batch began.
            const int file = WriterLock::openAbandoned(listing.fd(), name.c_str(), now, CopyEngine::stalePartialAge);
            if (file >= 0) {
                ::unlinkat(listing.fd(), name.c_str(), 0);
                ::close(file);
            }
            continue;
        }
        if (!text.endsWith(recordSuffix))
            continue;
        // Locked before it took this name: a record no process holds is left by one that is gone.
        const int file = WriterLock::openAbandoned(listing.fd(), name.c_str(), now, std::chrono::seconds(0));
        if (file < 0)
            continue;
        const QString path = Paths::appending(folder, text);
        const auto document = JsonFile::read(path);
        const auto items = document ? recordItems(*document) : std::nullopt;
        if (!items) {
            if (document || document.error().failure != JsonFile::ReadFailure::missing)
                JsonFile::setAside(path);
        } else if (settleRecord(*items)) {
            ::unlinkat(listing.fd(), name.c_str(), 0);
        }
        ::close(file);
    }
}

} // namespace RenameRecords
