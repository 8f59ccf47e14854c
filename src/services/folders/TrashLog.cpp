/*
 * Keeps the map of trashed paths in memory and mirrors it to a JSON file. In the shared log, read
 * runs on a pool thread and take merges its result into what was set meanwhile. Until that merge,
 * changed paths are noted so the file's older values do not replace them, and saves are put off.
 */
#include "services/folders/TrashLog.h"

#include "platform/settings/AppPaths.h"
#include "support/JsonFile.h"
#include "support/Paths.h"

#include <QJsonObject>
#include <sys/stat.h>

namespace {

// Existence of the item itself, without following a symbolic link.
bool exists(const QString& path)
{
    struct stat info {};
    return ::lstat(Paths::encoded(path).constData(), &info) == 0;
}

} // namespace

TrashLog& TrashLog::shared()
{
    // Kept for the life of the process.
    static TrashLog* log = [] {
        auto* made = new TrashLog(defaultFilePath(), Tag{});
        made->reload();
        return made;
    }();
    return *log;
}

TrashLog::TrashLog(QString filePath)
    : m_filePath(std::move(filePath))
{
    // The file is read on the calling thread, so the log is loaded when the constructor returns;
    // `loaded` is emitted before a caller can connect to it.
    take(read(m_filePath));
}

TrashLog::TrashLog(QString filePath, Tag)
    : m_filePath(std::move(filePath))
{
}

QString TrashLog::defaultFilePath()
{
    return AppPaths::dataFile(QStringLiteral("trash-log.json"));
}

void TrashLog::reload()
{
    // m_saveWaiting keeps its value, so a save put off earlier is made once this read has been
    // taken in.
    m_entries.clear();
    m_changedWhileLoading.clear();
    m_loaded = false;
    // The path is copied into the task, so the pool thread does not touch the object's members.
    Async::run(ThreadPools::Pool::fileSystemWaits, this, m_loads.next(), [path = m_filePath] { return read(path); },
               [this](const QHash<QString, QString>& entries) { take(entries); });
}

QHash<QString, QString> TrashLog::read(const QString& filePath)
{
    // A file that cannot be read or parsed is set aside, so the next save keeps it.
    const auto document = JsonFile::readSettingAside(filePath);
    if (!document)
        return {};
    bool wellFormed = document->isObject();
    QHash<QString, QString> entries;
    if (wellFormed) {
        const QJsonObject object = document->object();
        // A single value that is not a string rejects the whole file, including the entries
        // already gathered.
        for (auto it = object.begin(); it != object.end() && wellFormed; ++it) {
            if (!it.value().isString())
                wellFormed = false;
            else
                entries.insert(it.key(), it.value().toString());
        }
    }
    if (!wellFormed) {
        JsonFile::setAside(filePath);
        return {};
    }
    // Entries whose item is gone are dropped from memory only; the file loses them at the next
    // save.
    QHash<QString, QString> kept;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        if (exists(it.key()))
            kept.insert(it.key(), it.value());
    return kept;
}

void TrashLog::take(const QHash<QString, QString>& read)
{
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        // A path forgotten during the read stays forgotten, and one set during it keeps its new
        // value.
        if (!m_changedWhileLoading.contains(it.key()))
            m_entries.insert(it.key(), it.value());
    }
    m_changedWhileLoading.clear();
    // This must be set before save is called, which would otherwise put itself off again.
    m_loaded = true;
    if (std::exchange(m_saveWaiting, false))
        save();
    emit loaded();
}

void TrashLog::save()
{
    // Writing now would replace the file with only the entries known so far and lose those still
    // being read.
    if (!m_loaded) {
        m_saveWaiting = true;
        return;
    }
    QJsonObject object;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        object.insert(it.key(), it.value());
    // A failed write is not reported: the map in memory keeps the change.
    (void)JsonFile::write(m_filePath, QJsonDocument(object), QJsonDocument::Compact);
}

QStringList TrashLog::existingItems(const QHash<QString, QString>& entries)
{
    QStringList items;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        if (exists(it.key()))
            items << it.key();
    return items;
}

std::optional<QString> TrashLog::original(const QString& trashedPath) const
{
    const auto found = m_entries.constFind(trashedPath);
    if (found == m_entries.cend())
        return std::nullopt;
    return *found;
}

void TrashLog::setEntry(const QString& trashedPath, const QString& from)
{
    m_entries.insert(trashedPath, from);
    if (!m_loaded)
        m_changedWhileLoading.insert(trashedPath);
}

void TrashLog::record(const QString& trashedPath, const QString& from)
{
    setEntry(trashedPath, from);
    save();
}

void TrashLog::forget(const QString& trashedPath)
{
    forget(QList<QString>{trashedPath});
}

void TrashLog::forget(const QList<QString>& trashedPaths)
{
    for (const QString& path : trashedPaths) {
        m_entries.remove(path);
        // The path is noted even if the map did not hold it, since the file being read may.
        if (!m_loaded)
            m_changedWhileLoading.insert(path);
    }
    save();
}
