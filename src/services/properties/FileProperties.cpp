#include "services/properties/FileProperties.h"

#include "platform/settings/AppPaths.h"
#include "support/JsonFile.h"
#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"

#include <QJsonDocument>
#include <QPointer>
#include <QSet>
#include <QtConcurrent>

FileProperties& FileProperties::shared()
{
    static FileProperties* properties = new FileProperties(AppPaths::dataFile(QStringLiteral("columns.json")));
    return *properties;
}

FileProperties::FileProperties(QString columnsFile, QObject* parent)
    : QObject(parent)
    , m_columnsFile(std::move(columnsFile))
{
    readColumnsFile();
}

QString FileProperties::folderKey(const QString& folder)
{
    return Paths::normalized(folder);
}

// MARK: - Folder settings

void FileProperties::readColumnsFile()
{
    // A file that cannot be read, parsed or decoded is set aside, so the next save does not destroy it.
    const std::optional<QJsonDocument> document = JsonFile::readSettingAside(m_columnsFile);
    if (!document)
        return;
    QHash<QString, FolderColumns> folders;
    bool decoded = document->isObject();
    if (decoded) {
        const QJsonObject object = document->object();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            auto settings = FolderColumns::fromJson(it.value());
            if (!settings) {
                decoded = false;
                break;
            }
            folders.insert(it.key(), *settings);
        }
    }
    if (!decoded) {
        JsonFile::setAside(m_columnsFile);
        return;
    }
    m_folders = std::move(folders);
}

void FileProperties::save() const
{
    QJsonObject object;
    for (auto it = m_folders.constBegin(); it != m_folders.constEnd(); ++it)
        object.insert(it.key(), it.value().toJson());
    // A failed write keeps the settings in memory. It is told once; the next
    // failure is told again only after a save went through.
    const std::expected<void, Error> written = JsonFile::write(m_columnsFile, QJsonDocument(object), QJsonDocument::Compact);
    if (written) {
        m_saveFailed = false;
    } else if (!m_saveFailed) {
        m_saveFailed = true;
        reportFailure(QStringLiteral("Couldn't save the folder settings"), written.error().message);
    }
}

FileProperties::FolderColumns FileProperties::columns(const QString& folder) const
{
    return m_folders.value(folderKey(folder));
}

void FileProperties::update(const QString& folder, const std::function<void(FolderColumns&)>& change)
{
    FolderColumns settings = columns(folder);
    change(settings);
    m_folders.insert(folderKey(folder), settings);
    emit foldersChanged();
    save();
}

double FileProperties::FolderColumns::width(const QString& key) const
{
    if (widths) {
        const auto found = widths->constFind(key);
        if (found != widths->constEnd())
            return *found;
    }
    return key.isEmpty() ? 280 : 170;
}

// MARK: - Loading

QCoro::Task<void> FileProperties::load(QList<FileItem> items, CancelFlag cancel)
{
    QList<std::pair<QString, bool>> pairs;
    pairs.reserve(items.size());
    // Read through a const view: the list is shared with the caller's, and a detach copies every item.
    for (const FileItem& item : std::as_const(items))
        pairs.append({item.url, item.isFolder});
    const quint64 startedAt = m_editClock;

    struct Found {
        Values values;
        QSet<QString> unreadable;
    };
    QFuture<Found> reads = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared), [pairs] {
        Found found;
        for (const auto& [url, isFolder] : pairs) {
            std::optional<Properties> properties = readStoredIfReadable(url, isFolder);
            if (!properties)
                found.unreadable.insert(url);
            else if (!properties->isEmpty())
                found.values.insert(url, std::move(*properties));
        }
        return found;
    });
    QPointer<FileProperties> self(this);
    const Found loaded = co_await reads;
    if (!self || cancel.isCancelled())
        co_return;

    Values merged = m_values;
    QSet<QString> unreadable = m_unreadable;
    bool changed = false;
    for (const auto& pair : std::as_const(pairs)) {
        const QString& url = pair.first;
        // A file written since this load began keeps what the edit cached.
        if (m_editedAt.value(url) > startedAt)
            continue;
        const auto fresh = loaded.values.constFind(url);
        const auto old = merged.constFind(url);
        if (fresh == loaded.values.constEnd()) {
            if (old != merged.constEnd()) {
                merged.erase(old);
                changed = true;
            }
        } else if (old == merged.constEnd() || *old != *fresh) {
            merged.insert(url, *fresh);
            changed = true;
        }
        if (loaded.unreadable.contains(url) != unreadable.contains(url)) {
            if (loaded.unreadable.contains(url))
                unreadable.insert(url);
            else
                unreadable.remove(url);
            changed = true;
        }
    }
    if (merged.size() > m_cacheLimit) {
        QSet<QString> keep;
        for (const auto& pair : std::as_const(pairs))
            keep.insert(pair.first);
        merged.removeIf([&](Values::iterator entry) { return !keep.contains(entry.key()); });
        unreadable.removeIf([&](const QString& url) { return !keep.contains(url); });
        m_values = std::move(merged);
        m_unreadable = std::move(unreadable);
        m_editedAt.removeIf([&](QHash<QString, quint64>::iterator entry) { return !keep.contains(entry.key()); });
        emit valuesChanged();
        bumpRevision();
        co_return;
    }
    if (changed) {
        m_values = std::move(merged);
        m_unreadable = std::move(unreadable);
        emit valuesChanged();
        bumpRevision();
    }
}

void FileProperties::bumpRevision()
{
    ++m_revision;
    emit revisionChanged(m_revision);
}

std::optional<PropertyValue> FileProperties::cachedValue(const QString& url, const QString& key) const
{
    const auto entry = m_values.constFind(url);
    if (entry == m_values.constEnd())
        return std::nullopt;
    const auto value = entry->constFind(key);
    if (value == entry->constEnd())
        return std::nullopt;
    return *value;
}

// MARK: - Types and options

PropertyType FileProperties::type(const QString& key, const QString& folder, const QList<FileItem>& items) const
{
    const FolderColumns settings = columns(folder);
    const auto declared = settings.types.constFind(key);
    if (declared != settings.types.constEnd())
        return *declared;
    QList<PropertyValue> samples;
    for (const FileItem& item : items) {
        if (auto value = cachedValue(item.url, key)) {
            samples.append(std::move(*value));
            if (samples.size() >= PropertyTypes::sampleLimit)
                break;
        }
    }
    return PropertyTypes::guess(samples);
}

QStringList FileProperties::options(const QString& key, const QString& folder, const QList<FileItem>& items) const
{
    QStringList result = columns(folder).options.value(key);
    QSet<QString> seen(result.cbegin(), result.cend());
    for (const FileItem& item : items) {
        const std::optional<PropertyValue> value = cachedValue(item.url, key);
        if (!value)
            continue;
        for (const QString& entry : value->listView()) {
            if (entry.isEmpty() || seen.contains(entry))
                continue;
            seen.insert(entry);
            result.append(entry);
        }
    }
    return result;
}
