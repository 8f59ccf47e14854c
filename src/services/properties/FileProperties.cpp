#include "services/properties/FileProperties.h"

FileProperties& FileProperties::shared()
{
    static FileProperties* properties = new FileProperties;
    return *properties;
}

PropertyType FileProperties::type(const QString& key, const QString& folder, const QList<FileItem>& items) const
{
    Q_UNUSED(key);
    Q_UNUSED(folder);
    Q_UNUSED(items);
    return PropertyType::text;
}

FileProperties::FolderColumns FileProperties::columns(const QString& folder) const
{
    Q_UNUSED(folder);
    return {};
}
