#include "model/database/BoardLanes.h"

#include "model/database/LayoutKeys.h"

namespace BoardLanes {

std::optional<QString> groupKey(const FileProperties::FolderColumns& settings, const QList<PropertyColumn>& columns)
{
    return LayoutKeys::chosen(settings.groupBy, columns, PropertyType::select);
}

QList<Lane> board(const PropertyColumn& group, const QList<FileItem>& items, const FileProperties::Values& values)
{
    QList<QString> texts;
    texts.reserve(items.size());
    for (const FileItem& item : items) {
        const auto properties = values.constFind(item.url);
        if (properties == values.constEnd()) {
            texts.append(QString());
            continue;
        }
        const auto value = properties->constFind(group.key);
        texts.append(value == properties->constEnd() ? QString() : value->textView());
    }
    QList<Lane> lanes;
    lanes.append(Lane{std::nullopt, {}});
    for (const QString& option : group.options) {
        Lane lane{option, {}};
        for (qsizetype i = 0; i < items.size(); ++i)
            if (texts[i] == option)
                lane.items.append(items[i]);
        lanes.append(std::move(lane));
    }
    for (qsizetype i = 0; i < items.size(); ++i)
        if (texts[i].isEmpty() || !group.options.contains(texts[i]))
            lanes.first().items.append(items[i]);
    return lanes;
}

} // namespace BoardLanes
