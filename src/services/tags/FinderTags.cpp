#include "services/tags/FinderTags.h"

#include "platform/files/ExtendedAttributes.h"
#include "services/toasts/Toasts.h"
#include "support/FileLabels.h"
#include "support/NameText.h"
#include "support/Paths.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroFuture>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <QTimer>
#include <algorithm>
#include <cerrno>

namespace {

FinderTags::NameAsker& finderTagsNameAsker()
{
    static FinderTags::NameAsker asker;
    return asker;
}

} // namespace

FinderTags& FinderTags::shared()
{
    static FinderTags* instance = new FinderTags;
    return *instance;
}

QList<FinderTag> FinderTags::tags(const QString& url)
{
    const auto cachedFolder = m_cache.constFind(Paths::parent(url));
    if (cachedFolder != m_cache.cend()) {
        const auto cached = cachedFolder->constFind(url);
        if (cached != cachedFolder->cend())
            return *cached;
    }
    if (!m_reading.contains(url)) {
        m_reading.insert(url);
        if (m_asked.isEmpty())
            QTimer::singleShot(0, this, &FinderTags::readAsked);
        m_asked.append(url);
    }
    return {};
}

bool FinderTags::isCached(const QString& url) const
{
    const auto cachedFolder = m_cache.constFind(Paths::parent(url));
    return cachedFolder != m_cache.cend() && cachedFolder->contains(url);
}

void FinderTags::readAsked()
{
    struct Read {
        QString url;
        quint64 forgets = 0; // of the file's folder when the read began
        QList<FinderTag> tags;
    };
    QList<Read> reads;
    for (const QString& url : std::exchange(m_asked, {}))
        reads.append({url, m_forgets.value(Paths::parent(url)), {}});
    // A share that stops answering holds this read, never the window.
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                     [reads]() mutable {
                                         for (Read& file : reads)
                                             file.tags = read(file.url);
                                         return reads;
                                     }),
                   this, [this](const QList<Read>& done) {
                       bool stored = false;
                       for (const Read& file : done) {
                           m_reading.remove(file.url);
                           const QString folder = Paths::parent(file.url);
                           // A change made meanwhile, or a forgotten folder, is newer than this read.
                           if (isCached(file.url) || m_forgets.value(folder) != file.forgets)
                               continue;
                           store(file.tags, file.url, folder);
                           stored = true;
                       }
                       if (stored) {
                           ++m_revision;
                           emit revisionChanged(m_revision);
                       }
                   });
}

QList<FinderTag> FinderTags::currentTags(const QString& url)
{
    if (isCached(url))
        return tags(url);
    const QList<FinderTag> found = read(url);
    store(found, url, Paths::parent(url));
    return found;
}

void FinderTags::forget(const QString& folder)
{
    const QString key = Paths::normalized(folder);
    m_cache.remove(key);
    m_folderOrder.removeAll(key);
    ++m_forgets[key];
}

void FinderTags::store(const QList<FinderTag>& tags, const QString& url, const QString& folder)
{
    if (!m_cache.contains(folder)) {
        if (m_folderOrder.size() >= folderLimit)
            m_cache.remove(m_folderOrder.takeFirst());
        m_folderOrder.append(folder);
    }
    m_cache[folder].insert(url, tags);
}

QList<FinderTag> FinderTags::knownTags() const
{
    QList<FinderTag> candidates;
    for (const auto& files : m_cache)
        for (const auto& list : files)
            candidates += list;
    const QStringList& labels = FileLabels::names();
    for (qsizetype index = 1; index < labels.size(); ++index)
        candidates.append({labels[index], index});
    QList<FinderTag> known;
    QSet<QString> seen;
    for (const FinderTag& tag : std::as_const(candidates)) {
        const QString key = tag.name.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        known.append(tag);
    }
    return known;
}

bool FinderTags::allHave(const FinderTag& tag, const QStringList& urls)
{
    return allCarry(tag, urls, false);
}

bool FinderTags::allCarry(const FinderTag& tag, const QStringList& urls, bool now)
{
    if (urls.isEmpty())
        return false;
    for (const QString& url : urls) {
        const QList<FinderTag> list = now ? currentTags(url) : tags(url);
        if (std::none_of(list.cbegin(), list.cend(), [&](const FinderTag& t) { return t.matches(tag.name); }))
            return false;
    }
    return true;
}

namespace {

bool carries(const QList<FinderTag>& list, const FinderTag& tag)
{
    return std::any_of(list.cbegin(), list.cend(), [&](const FinderTag& t) { return t.matches(tag.name); });
}

} // namespace

FinderTags::Change FinderTags::changed(const FinderTag& tag, const QStringList& urls, bool forceOn)
{
    Change change;
    // One toggle: the tag goes on every file when one lacks it, else off all.
    const auto toggleAll = [&](const QStringList& files, const QList<QList<FinderTag>>& current) {
        const bool adding = files.isEmpty()
            || std::any_of(current.cbegin(), current.cend(), [&](const QList<FinderTag>& list) { return !carries(list, tag); });
        for (qsizetype i = 0; i < files.size(); ++i) {
            QList<FinderTag> list = current.at(i);
            list.removeIf([&](const FinderTag& t) { return t.matches(tag.name); });
            if (adding)
                list.append(tag);
            if (auto written = write(list, files.at(i)); !written) {
                change.failure = written.error();
                return false;
            }
            change.written.append({files.at(i), list});
        }
        ++change.toggles;
        return true;
    };
    if (!forceOn) {
        QList<QList<FinderTag>> current;
        for (const QString& url : urls)
            current.append(read(url));
        toggleAll(urls, current);
        return change;
    }
    for (const QString& url : urls) {
        const QList<FinderTag> current = read(url);
        if (carries(current, tag))
            continue;
        if (!toggleAll({url}, {current}))
            break;
    }
    return change;
}

void FinderTags::take(const Change& change)
{
    for (const auto& [url, list] : change.written)
        store(list, url, Paths::parent(url));
    if (change.toggles > 0) {
        m_revision += change.toggles;
        emit revisionChanged(m_revision);
    }
}

std::expected<void, Error> FinderTags::toggle(const FinderTag& tag, const QStringList& urls)
{
    const Change change = changed(tag, urls, false);
    take(change);
    if (change.failure)
        return std::unexpected(*change.failure);
    return {};
}

void FinderTags::apply(const FinderTag& tag, const QStringList& urls, bool forceOn)
{
    // Each file's own attribute is read and written on the pool: a file on a
    // share that stops answering never holds up the window.
    m_changes.follow(changedOnPool(tag, urls, forceOn), [this](const Change& change) {
        take(change);
        if (change.failure)
            Toasts::shared().show(QStringLiteral("Couldn't change the tags"), QStringLiteral("exclamationmark.triangle"));
    });
}

QCoro::Task<FinderTags::Change> FinderTags::changedOnPool(FinderTag tag, QStringList urls, bool forceOn)
{
    QFuture<Change> changing = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                                 [tag, urls, forceOn] { return changed(tag, urls, forceOn); });
    co_return co_await changing;
}

void FinderTags::setNameAsker(NameAsker asker)
{
    finderTagsNameAsker() = std::move(asker);
}

QString FinderTags::newTagMessage(const QStringList& urls)
{
    if (urls.size() == 1)
        return QStringLiteral("Tag “") + NameText::singleLine(Paths::fileName(urls.first())) + QStringLiteral("” with:");
    return QStringLiteral("Tag ") + QString::number(urls.size()) + QStringLiteral(" items with:");
}

void FinderTags::addNewTag(const QStringList& urls)
{
    m_questions.keep(runNewTagDialog(urls));
}

QCoro::Task<> FinderTags::runNewTagDialog(QStringList urls)
{
    // Copied: the asker may be replaced while the dialog waits.
    const NameAsker asker = finderTagsNameAsker();
    if (!asker)
        co_return;
    auto asking = asker(newTagMessage(urls));
    const std::optional<QString> answer = co_await asking;
    if (!answer)
        co_return;
    const QString name = answer->trimmed();
    if (name.isEmpty())
        co_return;
    FinderTag tag{name, 0};
    for (const FinderTag& label : standard())
        if (label.matches(name)) {
            tag.color = label.color;
            break;
        }
    apply(tag, urls, true);
}

QList<FinderTag> FinderTags::standard()
{
    const QStringList& labels = FileLabels::names();
    QList<FinderTag> list;
    for (const qsizetype index : {6, 7, 5, 2, 4, 3, 1})
        if (index < labels.size())
            list.append({labels[index], index});
    return list;
}

QList<FinderTag> FinderTags::read(const QString& url)
{
    if (url.isEmpty())
        return {};
    const auto bytes = ExtendedAttributes::read(url, attributeName);
    if (!bytes)
        return {};
    return FinderTagCodec::decode(*bytes);
}

std::expected<void, Error> FinderTags::write(const QList<FinderTag>& tags, const QString& url)
{
    if (url.isEmpty())
        return {};
    const QString name = NameText::singleLine(Paths::fileName(url));
    if (tags.isEmpty()) {
        const int failure = ExtendedAttributes::remove(url, attributeName);
        if (failure != 0 && failure != ENODATA)
            return std::unexpected(Error::fromErrno(failure, QStringLiteral("Couldn't remove the tags of “%1”.").arg(name)));
        return {};
    }
    const auto value = FinderTagCodec::encode(tags);
    if (!value)
        return std::unexpected(Error{QStringLiteral("Couldn't encode the tags of “%1”.").arg(name)});
    if (const int failure = ExtendedAttributes::write(url, attributeName, *value); failure != 0)
        return std::unexpected(Error::fromErrno(failure, QStringLiteral("Couldn't write the tags of “%1”.").arg(name)));
    return {};
}
