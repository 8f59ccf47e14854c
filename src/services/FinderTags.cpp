/*
 * Reads a file's tags from an extended attribute and caches them by folder, then by file. `tags`
 * looks in the cache first and otherwise calls `read`, which decodes the property list and hands
 * each string to `parse`. `m_cache` and `m_folderOrder` have to change together, because the order
 * list decides which folder is dropped at the limit.
 */
#include "services/FinderTags.h"

#include "platform/ExtendedAttributes.h"
#include "support/Paths.h"

#include <cstdlib>
#include <memory>
#include <plist/plist.h>

FinderTags& FinderTags::shared()
{
    // The instance is never deleted, so it stays valid while other static objects are destroyed at
    // exit.
    static FinderTags* instance = new FinderTags;
    return *instance;
}

QList<FinderTag> FinderTags::tags(const QString& url)
{
    const QString folder = Paths::parent(url);
    const auto cachedFolder = m_cache.constFind(folder);
    if (cachedFolder != m_cache.cend()) {
        // An empty list is a hit too, so a file without tags is not read again.
        const auto cached = cachedFolder->constFind(url);
        if (cached != cachedFolder->cend())
            return *cached;
    }
    const QList<FinderTag> found = read(url);
    store(found, url, folder);
    return found;
}

void FinderTags::forget(const QString& folder)
{
    const QString key = Paths::normalized(folder);
    m_cache.remove(key);
    m_folderOrder.removeAll(key);
}

void FinderTags::store(const QList<FinderTag>& tags, const QString& url, const QString& folder)
{
    if (!m_cache.contains(folder)) {
        // A lookup does not renew a folder's place: with 64 cached, the 65th pushes out the one
        // stored first, however recently it was used.
        if (m_folderOrder.size() >= folderLimit)
            m_cache.remove(m_folderOrder.takeFirst());
        m_folderOrder.append(folder);
    }
    m_cache[folder].insert(url, tags);
}

// "Red\n6" gives the name "Red" and colour 6, and "Red" alone gives colour 0. Leading line feeds
// are skipped. In "a\r\nb\n2" the first feed belongs to a pair, so the name is "a\r\nb" and the
// colour 2.
FinderTag FinderTags::parse(const QString& text)
{
    // A carriage return followed by a line feed is one character that does not split.
    const auto isFeed = [&text](qsizetype i) { return text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'); };
    qsizetype start = 0;
    while (start < text.size() && isFeed(start))
        ++start;
    qsizetype feed = -1;
    for (qsizetype i = start; i < text.size(); ++i)
        if (isFeed(i)) {
            feed = i;
            break;
        }
    FinderTag tag;
    tag.name = text.mid(start, feed < 0 ? -1 : feed - start);
    if (feed >= 0) {
        const QString colour = text.mid(feed + 1);
        // An optional sign, then decimal digits only.
        static const auto isNumber = [](const QString& s) {
            qsizetype i = (s.startsWith(u'+') || s.startsWith(u'-')) ? 1 : 0;
            if (i >= s.size())
                return false;
            for (; i < s.size(); ++i)
                if (s[i] < u'0' || s[i] > u'9')
                    return false;
            return true;
        };
        bool ok = false;
        // `toLongLong` would accept surrounding spaces, which `isNumber` rules out. Digits too
        // large for 64 bits leave `ok` false, and the colour becomes 0.
        const qint64 value = isNumber(colour) ? colour.toLongLong(&ok) : 0;
        tag.color = ok ? value : 0;
    }
    return tag;
}

QList<FinderTag> FinderTags::read(const QString& url)
{
    const auto bytes = ExtendedAttributes::read(url, attributeName);
    if (!bytes)
        return {};
    plist_t root = nullptr;
    plist_from_memory(bytes->constData(), uint32_t(bytes->size()), &root);
    if (!root)
        return {};
    const std::unique_ptr<void, decltype(&plist_free)> owner(root, &plist_free);
    if (plist_get_node_type(root) != PLIST_ARRAY)
        return {};
    QList<FinderTag> tags;
    const uint32_t count = plist_array_get_size(root);
    for (uint32_t i = 0; i < count; ++i) {
        // The array keeps ownership of the item; freeing `root` frees it too.
        plist_t item = plist_array_get_item(root, i);
        // One entry that is not a string discards the whole list, including tags already parsed.
        if (plist_get_node_type(item) != PLIST_STRING)
            return {};
        char* value = nullptr;
        // libplist hands back an allocated copy, which has to be freed here once it is converted.
        plist_get_string_val(item, &value);
        tags.append(parse(QString::fromUtf8(value ? value : "")));
        std::free(value);
    }
    return tags;
}
