#include "services/properties/FileProperties.h"

#include "platform/settings/AppPaths.h"
#include "support/JsonFile.h"
#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroTimer>
#include <QJsonDocument>
#include <QPointer>
#include <QSemaphore>
#include <QSet>
#include <QtConcurrent>
#include <atomic>
#include <vector>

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

// What a first part started ahead holds: its files, the edit clock when it
// began, and its read. Two of the pool's threads take its files in turn,
// each file once, so the rows in view are read in about half the time; each
// read is kept in the file's slot, and `finished` counts the files taken and
// done. The caller only waits for them: a file is never read on its thread.
struct FileProperties::FirstPart::Read {
    std::shared_ptr<QSet<QString>> urls = std::make_shared<QSet<QString>>();
    quint64 startedAt = 0;
    struct Reading {
        explicit Reading(QList<std::pair<QString, bool>> of)
            : files(std::move(of))
            , read(size_t(files.size()))
            , properties(size_t(files.size()))
        {
        }
        const QList<std::pair<QString, bool>> files;
        std::atomic<qsizetype> next{0};
        std::vector<char> read;
        std::vector<std::optional<Properties>> properties;
        QSemaphore finished;

        // Takes the files no thread has taken yet, one at a time, and reads
        // them (passes over them once `cancel` is raised).
        void readTaken(const CancelFlag& cancel)
        {
            for (;;) {
                const qsizetype i = next++;
                if (i >= files.size())
                    return;
                if (!cancel.isCancelled()) {
                    properties[size_t(i)] = readStoredIfReadable(files.at(i).first, files.at(i).second);
                    read[size_t(i)] = 1;
                }
                finished.release();
            }
        }

        // Waits up to `timeout` (forever: -1) until every file is done; then the part, in file order.
        std::optional<LoadedPart> part(int timeout = -1)
        {
            const int count = int(files.size());
            if (!finished.tryAcquire(count, timeout))
                return std::nullopt;
            finished.release(count);
            LoadedPart part;
            part.urls.reserve(files.size());
            for (qsizetype i = 0; i < files.size(); ++i)
                if (read.at(size_t(i)))
                    addRead(part, files.at(i).first, properties.at(size_t(i)));
            return part;
        }
    };
    std::shared_ptr<Reading> reading;
    QFuture<LoadedPart> future;
};

FileProperties::FirstPart FileProperties::startFirstPart(const QList<FileItem>& first, const CancelFlag& cancel)
{
    FirstPart part;
    if (first.isEmpty())
        return part;
    auto read = std::make_shared<FirstPart::Read>();
    QList<std::pair<QString, bool>> files;
    for (const FileItem& item : first) {
        if (!read->urls->contains(item.url)) {
            read->urls->insert(item.url);
            files.append({item.url, item.isFolder});
        }
    }
    read->startedAt = m_editClock;
    read->reading = std::make_shared<FirstPart::Read::Reading>(std::move(files));
    QThreadPool* pool = &ThreadPools::pool(ThreadPools::Pool::shared);
    // The second reader takes what the first has not; one that starts late finds nothing left.
    if (read->reading->files.size() > 1)
        pool->start([reading = read->reading, cancel] { reading->readTaken(cancel); });
    read->future = QtConcurrent::run(pool, [reading = read->reading, cancel] {
        reading->readTaken(cancel);
        return *reading->part();
    });
    part.m_read = std::move(read);
    return part;
}

QCoro::Task<void> FileProperties::load(QList<FileItem> items, CancelFlag cancel, QList<FileItem> first,
                                       std::chrono::milliseconds waitForFirst)
{
    FirstPart part = startFirstPart(first, cancel);
    return load(std::move(items), std::move(cancel), std::move(part), waitForFirst);
}

QCoro::Task<void> FileProperties::load(QList<FileItem> items, CancelFlag cancel, FirstPart first,
                                       std::chrono::milliseconds waitForFirst)
{
    // The files of `first` make a part of their own, read before the others.
    const std::shared_ptr<FirstPart::Read> ahead = first.m_read;
    const auto firstURLs = ahead ? ahead->urls : std::make_shared<QSet<QString>>();
    const quint64 startedAt = ahead ? ahead->startedAt : m_editClock;
    // Then the items in runs of `loadPartSize`, which skip the files of the
    // first part; each run is listed by its reader, off this thread.
    const qsizetype firstParts = ahead ? 1 : 0;
    const qsizetype partCount = firstParts + (items.size() + loadPartSize - 1) / loadPartSize;

    // A few parts are read at once; each merged part lets the next one start.
    QList<QFuture<LoadedPart>> reads;
    reads.reserve(partCount);
    if (ahead)
        reads.append(ahead->future);
    // A caller that waits for the first part has only it read meanwhile.
    const bool waits = ahead && waitForFirst.count() > 0;
    QThreadPool* pool = &ThreadPools::pool(ThreadPools::Pool::shared);
    const auto startReads = [&](qsizetype upTo) {
        while (reads.size() < std::min(partCount, upTo)) {
            const qsizetype start = (reads.size() - firstParts) * loadPartSize;
            // The items are read through a const view: the list is shared, and a detach copies every item.
            reads.append(QtConcurrent::run(pool, [items, start, firstURLs, cancel] {
                const qsizetype end = std::min(items.size(), start + loadPartSize);
                QList<std::pair<QString, bool>> files;
                files.reserve(end - start);
                for (qsizetype i = start; i < end; ++i) {
                    const FileItem& item = items.at(i);
                    if (!firstURLs->contains(item.url))
                        files.append({item.url, item.isFolder});
                }
                return readPart(files, cancel);
            }));
        }
    };
    // The others start once the first part is merged, after the caller's turn.
    startReads(waits ? 1 : loadPartsAtOnce);
    // Read in time, the first part is merged below before this call returns:
    // awaiting a finished read does not suspend. The wait is bounded, and
    // the files are read by the pool's threads only: a slow or stalled mount
    // holds those, never this thread.
    if (waits) {
        if (std::optional<LoadedPart> part = ahead->reading->part(int(waitForFirst.count())))
            reads.first() = QtFuture::makeReadyFuture(std::move(*part));
    }
    QPointer<FileProperties> self(this);
    std::optional<QSet<QString>> kept;
    const auto loaded = [&] {
        QSet<QString> files = *firstURLs;
        files.reserve(items.size() + files.size());
        for (const FileItem& item : std::as_const(items))
            files.insert(item.url);
        return files;
    };
    if (reads.isEmpty()) {
        // Nothing to read: only the cap applies.
        mergeLoaded({}, startedAt, loaded, kept, true);
        co_return;
    }
    for (qsizetype next = 0; next < reads.size();) {
        QFuture<LoadedPart> read = reads.at(next);
        LoadedPart part = co_await read;
        ++next;
        // The parts that arrived meanwhile are merged with it.
        while (next < reads.size() && reads.at(next).isFinished()) {
            LoadedPart more = reads.at(next).result();
            part.urls.append(more.urls);
            part.values.insert(more.values);
            part.unreadable.unite(more.unreadable);
            ++next;
        }
        if (!self || cancel.isCancelled())
            co_return;
        if (waits && next == 1) {
            mergeLoaded(part, startedAt, loaded, kept, next == partCount);
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            if (!self || cancel.isCancelled())
                co_return;
            startReads(next + loadPartsAtOnce);
            continue;
        }
        startReads(next + loadPartsAtOnce);
        mergeLoaded(part, startedAt, loaded, kept, next == partCount);
    }
}

FileProperties::LoadedPart FileProperties::readPart(const QList<std::pair<QString, bool>>& files, const CancelFlag& cancel)
{
    LoadedPart part;
    part.urls.reserve(files.size());
    for (const auto& [url, isFolder] : files) {
        // An abandoned load reads no further.
        if (cancel.isCancelled())
            break;
        addRead(part, url, readStoredIfReadable(url, isFolder));
    }
    return part;
}

void FileProperties::addRead(LoadedPart& part, const QString& url, std::optional<Properties> properties)
{
    part.urls.append(url);
    if (!properties)
        part.unreadable.insert(url);
    else if (!properties->isEmpty())
        part.values.insert(url, std::move(*properties));
}

void FileProperties::mergeLoaded(const LoadedPart& part, quint64 startedAt, const std::function<QSet<QString>()>& all,
                                 std::optional<QSet<QString>>& kept, bool isLast)
{
    bool changed = false;
    for (const QString& url : part.urls) {
        // A file written since this load began keeps what the edit cached.
        if (m_editedAt.value(url) > startedAt)
            continue;
        const auto fresh = part.values.constFind(url);
        const auto old = m_values.constFind(url);
        if (fresh == part.values.constEnd()) {
            if (old != m_values.constEnd()) {
                m_values.remove(url);
                changed = true;
            }
        } else if (old == m_values.constEnd() || *old != *fresh) {
            m_values.insert(url, *fresh);
            changed = true;
        }
        const bool unreadable = part.unreadable.contains(url);
        if (unreadable != m_unreadable.contains(url)) {
            if (unreadable)
                m_unreadable.insert(url);
            else
                m_unreadable.remove(url);
            changed = true;
        }
    }
    // Over the cap the cache is cut back to the load's files when it first
    // goes over and once more after the last part (for what others cached
    // meanwhile), not at every part of a large folder.
    if (m_values.size() > m_cacheLimit && (!kept || isLast)) {
        if (!kept)
            kept = all();
        const QSet<QString>& keep = *kept;
        m_values.removeIf([&](Values::iterator entry) { return !keep.contains(entry.key()); });
        // A walk over the values passes every slot the table once had.
        if (m_values.capacity() > 4 * std::max<qsizetype>(m_values.size(), 64))
            m_values.squeeze();
        m_unreadable.removeIf([&](const QString& url) { return !keep.contains(url); });
        m_editedAt.removeIf([&](QHash<QString, quint64>::iterator entry) { return !keep.contains(entry.key()); });
        changed = true;
    }
    if (changed) {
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
    return types({key}, folder, items).constFirst();
}

FileProperties::Cached FileProperties::cached(const QList<FileItem>& items, const RowOf& rowOf) const
{
    Cached found;
    if (m_values.isEmpty())
        return found;
    if (rowOf && m_values.size() < items.size()) {
        QList<std::pair<qsizetype, const Properties*>> rows;
        for (auto entry = m_values.cbegin(); entry != m_values.cend(); ++entry)
            if (const std::optional<qsizetype> row = rowOf(entry.key()))
                rows.append({*row, &entry.value()});
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        found.reserve(rows.size());
        for (const auto& row : std::as_const(rows))
            found.append(row.second);
        return found;
    }
    for (const FileItem& item : items) {
        const auto entry = m_values.constFind(item.url);
        if (entry != m_values.constEnd())
            found.append(&*entry);
    }
    return found;
}

QList<PropertyType> FileProperties::types(const QStringList& keys, const QString& folder,
                                          const QList<FileItem>& items) const
{
    // Looked up as the samples are taken: enough of them end the pass.
    qsizetype next = 0;
    return typesOf(keys, folder, [&]() -> const Properties* {
        while (next < items.size()) {
            const auto entry = m_values.constFind(items.at(next++).url);
            if (entry != m_values.constEnd())
                return &*entry;
        }
        return nullptr;
    });
}

QList<PropertyType> FileProperties::types(const QStringList& keys, const QString& folder, const Cached& cached) const
{
    qsizetype next = 0;
    return typesOf(keys, folder, [&] { return next < cached.size() ? cached.at(next++) : nullptr; });
}

QList<PropertyType> FileProperties::typesOf(const QStringList& keys, const QString& folder,
                                            const std::function<const Properties*()>& next) const
{
    const FolderColumns settings = columns(folder);
    QList<PropertyType> result(keys.size(), PropertyType::text);
    // The samples of each key whose type is not declared, in item order; a
    // key is done when declared or when it has enough samples.
    QList<QList<PropertyValue>> samples(keys.size());
    QList<bool> declared(keys.size(), false);
    QList<bool> done(keys.size(), false);
    qsizetype sampling = 0;
    for (qsizetype k = 0; k < keys.size(); ++k) {
        const auto type = settings.types.constFind(keys.at(k));
        if (type != settings.types.constEnd()) {
            result[k] = *type;
            declared[k] = done[k] = true;
        } else {
            ++sampling;
        }
    }
    for (const Properties* entry = sampling ? next() : nullptr; entry; entry = sampling ? next() : nullptr) {
        pick(*entry, keys, [&](qsizetype k, const PropertyValue& value) {
            if (done.at(k))
                return;
            samples[k].append(value);
            if (samples.at(k).size() >= PropertyTypes::sampleLimit) {
                done[k] = true;
                --sampling;
            }
        });
    }
    for (qsizetype k = 0; k < keys.size(); ++k)
        if (!declared.at(k))
            result[k] = PropertyTypes::guess(samples.at(k));
    return result;
}

QStringList FileProperties::options(const QString& key, const QString& folder, const QList<FileItem>& items) const
{
    return options(QStringList{key}, folder, items).constFirst();
}

QList<QStringList> FileProperties::options(const QStringList& keys, const QString& folder,
                                           const QList<FileItem>& items) const
{
    return options(keys, folder, keys.isEmpty() ? Cached() : cached(items));
}

QList<QStringList> FileProperties::options(const QStringList& keys, const QString& folder, const Cached& cached) const
{
    const FolderColumns settings = columns(folder);
    QList<QStringList> result;
    result.reserve(keys.size());
    for (const QString& key : keys)
        result.append(settings.options.value(key));
    if (keys.isEmpty())
        return result;
    // Whether an option is listed already: a few are compared in turn, a
    // longer list is looked up in a set made when it first outgrows them.
    constexpr qsizetype comparedOptions = 8;
    QList<QSet<QString>> seen(keys.size());
    const auto listed = [&](qsizetype k, const QString& option) {
        const QStringList& options = result.at(k);
        if (options.size() <= comparedOptions)
            return options.contains(option);
        if (seen.at(k).isEmpty())
            seen[k] = QSet<QString>(options.cbegin(), options.cend());
        return seen.at(k).contains(option);
    };
    for (const Properties* entry : cached) {
        pick(*entry, keys, [&](qsizetype k, const PropertyValue& value) {
            for (const QString& option : value.listView()) {
                if (option.isEmpty() || listed(k, option))
                    continue;
                result[k].append(option);
                if (!seen.at(k).isEmpty())
                    seen[k].insert(option);
            }
        });
    }
    return result;
}
