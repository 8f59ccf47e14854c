/*
 * Reads a file's tags from an extended attribute holding a property list of strings, and splits
 * each string into a name and a colour number. The bytes pass from readStrings() through decode()
 * to parse(), for read() and names() alike. A failure on the way gives an empty list, the same as
 * a file without tags.
 */
#include "platform/TagAttribute.h"

#include "support/Paths.h"

#include <plist/plist.h>
#include <sys/xattr.h>

namespace TagAttribute {

std::optional<QStringList> decode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root)
        return std::nullopt;
    std::optional<QStringList> result;
    // An empty array gives an empty list, while another root type or a single item that is not a
    // string gives nothing at all.
    if (plist_get_node_type(root) == PLIST_ARRAY) {
        QStringList strings;
        const uint32_t count = plist_array_get_size(root);
        bool allStrings = true;
        for (uint32_t i = 0; i < count && allStrings; ++i) {
            plist_t item = plist_array_get_item(root, i);
            if (!item || plist_get_node_type(item) != PLIST_STRING) {
                allStrings = false;
                break;
            }
            uint64_t length = 0;
            // The text belongs to the property list, so it is copied into a QString before the
            // list is freed.
            const char* text = plist_get_string_ptr(item, &length);
            strings << QString::fromUtf8(text, qsizetype(length));
        }
        if (allStrings)
            result = strings;
    }
    plist_free(root);
    return result;
}

QStringList readStrings(const QString& path)
{
    const QByteArray encodedPath = Paths::encoded(path);
    const ssize_t size = ::lgetxattr(encodedPath.constData(), name, nullptr, 0);
    if (size <= 0)
        return {};
    QByteArray bytes(size, Qt::Uninitialized);
    if (::lgetxattr(encodedPath.constData(), name, bytes.data(), size_t(size)) != size)
        return {};
    return decode(bytes).value_or(QStringList());
}

// "Work\n6" gives the name "Work" and colour 6, "Work" alone colour 0. Leading line feeds are
// skipped, so "\n\nWork\n6" reads the same.
Entry parse(const QString& stored)
{
    qsizetype start = 0;
    while (start < stored.size() && stored.at(start) == u'\n')
        ++start;
    // A carriage return and line feed together are one character and no separator.
    qsizetype feed = stored.indexOf(u'\n', start);
    // In "a\r\nb\n2" the first feed is passed over, giving the name "a\r\nb" and colour 2.
    while (feed > 0 && stored.at(feed - 1) == u'\r')
        feed = stored.indexOf(u'\n', feed + 1);
    Entry entry;
    entry.name = feed < 0 ? stored.mid(start) : stored.mid(start, feed - start);
    if (feed >= 0) {
        const QString colour = stored.mid(feed + 1);
        bool digitsOnly = !colour.isEmpty();
        for (qsizetype i = 0; i < colour.size(); ++i) {
            const QChar c = colour.at(i);
            // Stricter than toLongLong(), which accepts spaces around the number: " 6" gives 0
            // here. A lone sign or a number too large fails in the conversion and also gives 0.
            if (!(c.isDigit() && c.unicode() < 128) && !(i == 0 && (c == u'+' || c == u'-')))
                digitsOnly = false;
        }
        bool ok = false;
        const qint64 value = digitsOnly ? colour.toLongLong(&ok) : 0;
        entry.color = ok ? value : 0;
    }
    return entry;
}

QList<Entry> read(const QString& path)
{
    QList<Entry> entries;
    for (const QString& stored : readStrings(path))
        entries << parse(stored);
    return entries;
}

QStringList names(const QString& path)
{
    QStringList result;
    for (const QString& stored : readStrings(path))
        result << parse(stored).name;
    return result;
}

} // namespace TagAttribute
