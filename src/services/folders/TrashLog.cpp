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
    static TrashLog log(defaultFilePath());
    return log;
}

TrashLog::TrashLog(QString filePath)
    : m_filePath(std::move(filePath))
{
    load();
}

QString TrashLog::defaultFilePath()
{
    return AppPaths::dataFile(QStringLiteral("trash-log.json"));
}

void TrashLog::load()
{
    // A file that cannot be read or parsed is set aside, so the next save keeps it.
    const auto document = JsonFile::readSettingAside(m_filePath);
    if (!document)
        return;
    bool wellFormed = document->isObject();
    QHash<QString, QString> entries;
    if (wellFormed) {
        const QJsonObject object = document->object();
        for (auto it = object.begin(); it != object.end() && wellFormed; ++it) {
            if (!it.value().isString())
                wellFormed = false;
            else
                entries.insert(it.key(), it.value().toString());
        }
    }
    if (!wellFormed) {
        JsonFile::setAside(m_filePath);
        return;
    }
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        if (exists(it.key()))
            m_entries.insert(it.key(), it.value());
}

void TrashLog::save()
{
    QJsonObject object;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        object.insert(it.key(), it.value());
    // A failed write is not reported: the map in memory keeps the change.
    (void)JsonFile::write(m_filePath, QJsonDocument(object), QJsonDocument::Compact);
}

QStringList TrashLog::trashedItems() const
{
    QStringList items;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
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
}

void TrashLog::record(const QString& trashedPath, const QString& from)
{
    m_entries.insert(trashedPath, from);
    save();
}

void TrashLog::forget(const QString& trashedPath)
{
    m_entries.remove(trashedPath);
    save();
}
