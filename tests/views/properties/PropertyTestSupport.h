#pragma once

#include "records/FileItem.h"
#include "services/properties/FileProperties.h"

#include "FileWork.h"
#include "TreeBuilder.h"

#include <QCoroTask>
#include <QFile>
#include <optional>

// A folder of notes with the shared property store loaded for them.
struct PropertyFolder {
    // "Notes/" with the given files: name, then content.
    explicit PropertyFolder(const QList<std::pair<QString, QByteArray>>& files = {}) : tree(QStringLiteral("Notes/\n"))
    {
        for (const auto& [name, content] : files)
            write(name, content);
    }
    void write(const QString& name, const QByteArray& content) const
    {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(content);
    }

    QString folder() const { return tree.path(QStringLiteral("Notes")); }
    QString path(const QString& name) const { return tree.path(QStringLiteral("Notes/") + name); }
    FileItem item(const QString& name) const { return FileItem(path(name)); }
    QList<FileItem> items(const QStringList& names) const
    {
        QList<FileItem> result;
        for (const QString& name : names)
            result.append(item(name));
        return result;
    }
    static FileProperties& store() { return FileProperties::shared(); }
    void load(const QList<FileItem>& items) const
    {
        auto task = store().load(items);
        QCoro::waitFor(task);
    }
    // What the store holds once the edits' writes have answered.
    std::optional<PropertyValue> value(const QString& name, const QString& key) const
    {
        fileWorkDone();
        const FileProperties::Properties properties = store().values().value(path(name));
        if (!properties.contains(key))
            return std::nullopt;
        return properties.value(key);
    }
    FileProperties::FolderColumns settings() const { return store().columns(folder()); }

    TempTree tree;
};
