#include "services/tags/FinderTag.h"

#include <cstdlib>
#include <limits>
#include <memory>
#include <plist/plist.h>

namespace FinderTagCodec {

FinderTag parse(const QString& text)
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
        const qint64 value = isNumber(colour) ? colour.toLongLong(&ok) : 0;
        tag.color = ok ? value : 0;
    }
    return tag;
}

QList<FinderTag> decode(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<uint32_t>::max())
        return {};
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root)
        return {};
    const std::unique_ptr<void, decltype(&plist_free)> owner(root, &plist_free);
    if (plist_get_node_type(root) != PLIST_ARRAY)
        return {};
    QList<FinderTag> tags;
    const uint32_t count = plist_array_get_size(root);
    for (uint32_t i = 0; i < count; ++i) {
        plist_t item = plist_array_get_item(root, i);
        if (plist_get_node_type(item) != PLIST_STRING)
            return {};
        // By length: a string may hold NUL characters, on which libplist's
        // own copying accessor aborts the process.
        uint64_t length = 0;
        const char* value = plist_get_string_ptr(item, &length);
        if (!value || length > uint64_t(std::numeric_limits<qsizetype>::max()))
            return {};
        tags.append(parse(QString::fromUtf8(value, qsizetype(length))));
    }
    return tags;
}

std::optional<QByteArray> encode(const QList<FinderTag>& tags)
{
    plist_t array = plist_new_array();
    for (const FinderTag& tag : tags) {
        const QByteArray text = (tag.name + u'\n' + QString::number(tag.color)).toUtf8();
        plist_array_append_item(array, plist_new_string(text.constData()));
    }
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(array, &bytes, &length);
    plist_free(array);
    if (!bytes)
        return std::nullopt;
    QByteArray value(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    return value;
}

} // namespace FinderTagCodec
