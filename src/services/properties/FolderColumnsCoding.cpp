/*
 * Converts a folder's column settings to a JSON object and back. Writing puts in the lists, maps
 * and flags that have no unset state unconditionally, and the optional members only when they hold
 * something. Reading demands the former with their exact JSON type, lets the latter be missing,
 * and fills a local object member by member, returning at the first one that does not fit. A
 * caller therefore gets complete settings or an error, not a half-read mixture. Both directions
 * spell the member names out on their own, so a renamed or added member has to be changed in both.
 */
#include "services/properties/FileProperties.h"

#include "support/JsonFile.h"

#include <QJsonArray>
#include <cmath>

namespace {

using ColumnsError = std::unexpected<Error>;

// The result converts to the failed state of the reader's return type, so a check can return it
// directly. A fault deep inside a member is reported under the outer name: one bad column width
// gives an error about “widths”.
ColumnsError columnsFailure(const QString& member)
{
    return std::unexpected(Error{QStringLiteral("A folder’s settings hold no readable “%1”.").arg(member)});
}

} // namespace

QJsonObject FileProperties::FolderColumns::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("shown"), QJsonArray::fromStringList(shown));
    QJsonObject typeObject;
    // Types go out as their raw texts, which the reader maps back through
    // PropertyTypes::fromRawValue; a changed raw text would make settings already written
    // unreadable.
    for (auto it = types.constBegin(); it != types.constEnd(); ++it)
        typeObject.insert(it.key(), PropertyTypes::rawValue(it.value()));
    object.insert(QStringLiteral("types"), typeObject);
    QJsonObject optionObject;
    for (auto it = options.constBegin(); it != options.constEnd(); ++it)
        optionObject.insert(it.key(), QJsonArray::fromStringList(it.value()));
    object.insert(QStringLiteral("options"), optionObject);
    object.insert(QStringLiteral("hidesModified"), hidesModified);
    object.insert(QStringLiteral("hidesSize"), hidesSize);
    object.insert(QStringLiteral("showsKind"), showsKind);
    // The test is whether the map is set, not whether it has entries. A set but empty map is
    // written as an empty object and reads back as set, while an unset one leaves no member
    // behind.
    if (widths) {
        QJsonObject widthObject;
        for (auto it = widths->constBegin(); it != widths->constEnd(); ++it)
            widthObject.insert(it.key(), it.value());
        object.insert(QStringLiteral("widths"), widthObject);
    }
    // As with the maps, an empty text that is set is still written and comes back as an empty text
    // rather than as none.
    if (layout)
        object.insert(QStringLiteral("layout"), *layout);
    if (groupBy)
        object.insert(QStringLiteral("groupBy"), *groupBy);
    // An array keeps the filters in their order; the keyed members above are objects, where order
    // carries no meaning.
    if (filters) {
        QJsonArray filterArray;
        for (const PropertyFilter& filter : *filters)
            filterArray.append(filter.toJson());
        object.insert(QStringLiteral("filters"), filterArray);
    }
    if (optionColors) {
        QJsonObject colorObject;
        for (auto it = optionColors->constBegin(); it != optionColors->constEnd(); ++it) {
            QJsonObject perOption;
            for (auto option = it->constBegin(); option != it->constEnd(); ++option)
                perOption.insert(option.key(), option.value());
            colorObject.insert(it.key(), perOption);
        }
        object.insert(QStringLiteral("optionColors"), colorObject);
    }
    if (calendarBy)
        object.insert(QStringLiteral("calendarBy"), *calendarBy);
    return object;
}

// Members with other names are ignored and not carried along, so reading settings and writing them
// again drops them.
std::expected<FileProperties::FolderColumns, Error> FileProperties::FolderColumns::fromJson(const QJsonValue& json)
{
    if (!json.isObject())
        return std::unexpected(Error{QStringLiteral("A folder’s settings are not an object.")});
    const QJsonObject object = json.toObject();
    FolderColumns settings;

    const auto shown = JsonFile::strings(object.value(QLatin1String("shown")));
    if (!shown)
        return columnsFailure(QStringLiteral("shown"));
    settings.shown = *shown;

    // A missing member yields an undefined value, which is not an object. So “types” and “options”
    // have to be there even with no entries, which is how toJson writes them.
    const QJsonValue types = object.value(QLatin1String("types"));
    if (!types.isObject())
        return columnsFailure(QStringLiteral("types"));
    const QJsonObject typeObject = types.toObject();
    for (auto it = typeObject.constBegin(); it != typeObject.constEnd(); ++it) {
        // Text is checked for first because toString gives an empty string for any other JSON
        // type, hiding the mismatch. One unknown type name refuses the settings as a whole instead
        // of dropping just that key.
        const std::optional<PropertyType> type = it.value().isString() ? PropertyTypes::fromRawValue(it.value().toString()) : std::nullopt;
        if (!type)
            return columnsFailure(QStringLiteral("types"));
        settings.types.insert(it.key(), *type);
    }

    const QJsonValue options = object.value(QLatin1String("options"));
    if (!options.isObject())
        return columnsFailure(QStringLiteral("options"));
    const QJsonObject optionObject = options.toObject();
    for (auto it = optionObject.constBegin(); it != optionObject.constEnd(); ++it) {
        const auto list = JsonFile::strings(it.value());
        if (!list)
            return columnsFailure(QStringLiteral("options"));
        settings.options.insert(it.key(), *list);
    }

    // Pointers to members let one loop read the three flags. The isBool test matters because
    // toBool turns a missing member, or a text such as "yes", into false without complaint.
    for (const auto& [name, field] : {std::pair{"hidesModified", &FolderColumns::hidesModified},
                                      std::pair{"hidesSize", &FolderColumns::hidesSize},
                                      std::pair{"showsKind", &FolderColumns::showsKind}}) {
        const QJsonValue flag = object.value(QLatin1String(name));
        if (!flag.isBool())
            return columnsFailure(QLatin1String(name));
        settings.*field = flag.toBool();
    }

    // Optional members: absent or null is none; anything else must be of its type.
    const auto present = [&](const char* name) {
        const QJsonValue value = object.value(QLatin1String(name));
        return !value.isUndefined() && !value.isNull();
    };
    if (present("widths")) {
        const QJsonValue widths = object.value(QLatin1String("widths"));
        if (!widths.isObject())
            return columnsFailure(QStringLiteral("widths"));
        // Filled on the side and assigned after the loop, so an empty object still leaves the
        // optional set, matching what toJson writes for it.
        QHash<QString, double> map;
        const QJsonObject widthObject = widths.toObject();
        for (auto it = widthObject.constBegin(); it != widthObject.constEnd(); ++it) {
            // JSON has one number type, so 120 and 120.5 both pass, while the text "120" is
            // refused.
            if (!it.value().isDouble())
                return columnsFailure(QStringLiteral("widths"));
            map.insert(it.key(), it.value().toDouble());
        }
        settings.widths = map;
    }
    // An absent or null member is skipped and leaves the field unset; an empty text is present and
    // sets it.
    for (const auto& [name, field] : {std::pair{"layout", &FolderColumns::layout},
                                      std::pair{"groupBy", &FolderColumns::groupBy},
                                      std::pair{"calendarBy", &FolderColumns::calendarBy}}) {
        if (!present(name))
            continue;
        const QJsonValue text = object.value(QLatin1String(name));
        if (!text.isString())
            return columnsFailure(QLatin1String(name));
        settings.*field = text.toString();
    }
    if (present("filters")) {
        const QJsonValue filters = object.value(QLatin1String("filters"));
        if (!filters.isArray())
            return columnsFailure(QStringLiteral("filters"));
        QList<PropertyFilter> list;
        for (const QJsonValue& entry : filters.toArray()) {
            // The filter's own error is passed on unchanged, since it says which part of the
            // filter was wrong. A single unreadable filter fails the whole read.
            auto filter = PropertyFilter::fromJson(entry);
            if (!filter)
                return std::unexpected(filter.error());
            list.append(*filter);
        }
        settings.filters = list;
    }
    if (present("optionColors")) {
        const QJsonValue colors = object.value(QLatin1String("optionColors"));
        if (!colors.isObject())
            return columnsFailure(QStringLiteral("optionColors"));
        QHash<QString, QHash<QString, qint64>> map;
        const QJsonObject colorObject = colors.toObject();
        for (auto it = colorObject.constBegin(); it != colorObject.constEnd(); ++it) {
            if (!it.value().isObject())
                return columnsFailure(QStringLiteral("optionColors"));
            QHash<QString, qint64> perOption;
            const QJsonObject optionColors = it.value().toObject();
            for (auto option = optionColors.constBegin(); option != optionColors.constEnd(); ++option) {
                const double number = option.value().toDouble(std::nan(""));
                // Only whole numbers pass: 3.0 equals its truncation, 3.5 truncates to 3 and is
                // refused. The bound lies just under 2^53, up to which a double holds each whole
                // number exactly, so the conversion to qint64 below neither overflows nor rounds.
                // Negative numbers get through here; PropertyColumn::colorIndex later counts them
                // as 0.
                if (!option.value().isDouble() || number != std::trunc(number) || std::fabs(number) > 9.0e15)
                    return columnsFailure(QStringLiteral("optionColors"));
                perOption.insert(option.key(), qint64(number));
            }
            map.insert(it.key(), perOption);
        }
        settings.optionColors = map;
    }
    return settings;
}
