/*
 * Gathers what a property view needs to draw its columns, and turns option texts into palette
 * colours. The make overloads all lead to the last one, which asks the store once for the types,
 * options and folder settings of all keys together. For a chip, colorIndex maps the text to an
 * index and fill maps that index to a colour. Looking up a colour in a long option list stores a
 * sorted index in the column even though the method is const, so one column must not be queried
 * from several threads at once.
 */
#include "services/properties/PropertyColumn.h"

#include "services/properties/FileProperties.h"
#include "services/properties/PropertyNames.h"
#include "support/RGBA.h"

#include <algorithm>
#include <limits>

PropertyColumn PropertyColumn::make(const QString& key, const QString& folder, const QList<FileItem>& items)
{
    return make(key, folder, items, FileProperties::shared());
}

PropertyColumn PropertyColumn::make(const QString& key, const QString& folder, const QList<FileItem>& items,
                                    const FileProperties& store)
{
    // One key in gives one column out, so the list has a first element.
    return make(QStringList{key}, folder, items, store).constFirst();
}

QList<PropertyColumn> PropertyColumn::make(const QStringList& keys, const QString& folder, const QList<FileItem>& items,
                                           const FileProperties& store)
{
    return make(keys, folder, store.cached(items), store);
}

// The list holds pointers rather than copies, so the hashes they point to must stay in place until
// the columns are built.
QList<PropertyColumn> PropertyColumn::make(const QStringList& keys, const QString& folder,
                                           const QList<const QHash<QString, PropertyValue>*>& cached,
                                           const FileProperties& store)
{
    const QList<PropertyType> types = store.types(keys, folder, cached);
    // Options only for select and list properties.
    QStringList listed;
    for (qsizetype k = 0; k < keys.size(); ++k)
        if (types.at(k) == PropertyType::select || types.at(k) == PropertyType::list)
            listed.append(keys.at(k));
    const QList<QStringList> options = store.options(listed, folder, cached);
    const FileProperties::FolderColumns settings = store.columns(folder);
    QList<PropertyColumn> columns;
    columns.reserve(keys.size());
    // The options list has entries for select and list keys only, so it gets its own counter. With
    // the types text, select, number and list, the select takes entry 0 and the list entry 1. The
    // test here must stay the same as the one that filled `listed`, or keys would get each other's
    // options or the counter would run past the end.
    for (qsizetype k = 0, o = 0; k < keys.size(); ++k) {
        PropertyColumn column;
        column.key = keys.at(k);
        column.type = types.at(k);
        if (column.type == PropertyType::select || column.type == PropertyType::list)
            column.options = options.at(o++);
        // A key without stored colours gets an empty map, which sends colorIndex on to positions
        // and hashes.
        if (settings.optionColors)
            column.colors = settings.optionColors->value(column.key);
        columns.append(std::move(column));
    }
    return columns;
}

qint64 PropertyColumn::colorIndex(const QString& text) const
{
    const auto stored = colors.constFind(text);
    if (stored != colors.cend())
        return std::max<qint64>(0, *stored);
    if (options.size() < indexedFrom) {
        const qsizetype position = options.indexOf(text);
        return position >= 0 ? position : hashIndex(text);
    }
    // Made again when the options were replaced since.
    if (!optionPositions || !optionPositions->of.isSharedWith(options)) {
        auto positions = std::make_shared<OptionPositions>();
        // Holding a share of the list is what makes the check above work: a later change to
        // `options` detaches it from this share, and the old data cannot be freed and its address
        // reused meanwhile.
        positions->of = options;
        auto& at = positions->at;
        at.reserve(options.size());
        for (qsizetype i = 0; i < options.size(); ++i)
            at.append({options.at(i), i});
        // Equal texts stay in position order, so the first of each is kept.
        std::stable_sort(at.begin(), at.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // For the options b, a, b the sorted pairs are (a,1), (b,0), (b,2); dropping repeats
        // leaves (a,1), (b,0). So b gives 0, just as indexOf does for short lists.
        at.erase(std::unique(at.begin(), at.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                 at.end());
        optionPositions = std::move(positions);
    }
    const auto& at = optionPositions->at;
    const auto found = std::lower_bound(at.cbegin(), at.cend(), text,
                                        [](const auto& entry, const QString& key) { return entry.first < key; });
    // The search stops at the first entry not less than the text, which may be another option or
    // the end, hence the comparison.
    return found != at.cend() && found->first == text ? found->second : hashIndex(text);
}

qint64 PropertyColumn::hashIndex(const QString& text)
{
    // Unsigned arithmetic wraps by definition; read back as signed it is the
    // wrapping signed hash.
    quint64 h = 0;
    // Surrogate pairs are joined first, so a character outside the basic plane counts once. For
    // "ab" the steps are 97, then 97 × 31 + 98 = 3105.
    for (const char32_t scalar : text.toUcs4())
        h = h * 31u + quint64(scalar);
    const qint64 hash = qint64(h);
    // The lowest qint64 has no positive counterpart, so negating it would overflow. The result
    // here is 8, and it picks the right entry only while the palette has nine fills.
    if (hash == std::numeric_limits<qint64>::min())
        return qint64((quint64(1) << 63) % 9u);
    return hash < 0 ? -hash : hash;
}

QColor PropertyColumn::fill(qint64 index, bool dark)
{
    const qsizetype entry = index < 0 ? 0 : qsizetype(index % qint64(OptionColors::fills.size()));
    const OptionColors::Fill& colour = OptionColors::fills[size_t(entry)];
    const std::optional<RGBA> rgba = RGBA::fromHex((dark ? colour.dark : colour.light).toString());
    // A palette text that does not parse gives an invalid QColor, which callers can tell by
    // isValid.
    if (!rgba)
        return {};
    return QColor::fromRgbF(float(rgba->red), float(rgba->green), float(rgba->blue), float(rgba->alpha));
}

namespace PropertyTypes {

QString title(PropertyType type)
{
    switch (type) {
    case PropertyType::text: return QStringLiteral("Text");
    case PropertyType::number: return QStringLiteral("Number");
    case PropertyType::date: return QStringLiteral("Date");
    case PropertyType::checkbox: return QStringLiteral("Checkbox");
    case PropertyType::select: return QStringLiteral("Select");
    case PropertyType::list: return QStringLiteral("Tags");
    }
    // Reached only by a value outside the enumerators. With no default case above, compilers can
    // warn when a new type is left out.
    return QStringLiteral("Text");
}

QString symbol(PropertyType type)
{
    switch (type) {
    case PropertyType::text: return QStringLiteral("text.alignleft");
    case PropertyType::number: return QStringLiteral("number");
    case PropertyType::date: return QStringLiteral("calendar");
    case PropertyType::checkbox: return QStringLiteral("checkmark.square");
    case PropertyType::select: return QStringLiteral("chevron.down.circle");
    case PropertyType::list: return QStringLiteral("tag");
    }
    return QStringLiteral("text.alignleft");
}

} // namespace PropertyTypes
