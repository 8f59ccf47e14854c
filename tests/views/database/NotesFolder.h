#pragma once

#include "TreeBuilder.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <initializer_list>
#include <utility>

// A temporary folder "Notes" holding the given files.
class NotesFolder {
public:
    NotesFolder(std::initializer_list<std::pair<const char*, QByteArray>> files)
    {
        for (const auto& [name, content] : files)
            write(QString::fromUtf8(name), content);
    }
    void write(const QString& name, const QByteArray& content) const
    {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(content);
    }
    QString folder() const { return m_tree.path(QStringLiteral("Notes")); }
    QString path(const QString& name) const { return m_tree.path(QStringLiteral("Notes/") + name); }

private:
    TempTree m_tree{QStringLiteral("Notes/\n")};
};
