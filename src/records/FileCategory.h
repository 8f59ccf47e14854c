#pragma once

#include "support/ColorToken.h"

#include <QSet>
#include <QString>

// The category of a directory entry, with the symbol and tint views show it with.
class FileCategory {
public:
    enum Value : quint8 {
        folder,
        app,
        package,
        image,
        video,
        audio,
        pdf,
        archive,
        code,
        data,
        text,
        diskImage,
        other,
    };

    constexpr FileCategory(Value value = other) : m_value(value) {}

    // Classifies a path by its extension alone, given whether it is a folder or package.
    FileCategory(const QString& url, bool isFolder, bool isPackage);

    constexpr operator Value() const { return m_value; }

    QString symbol() const;
    Tint tint() const;

    // Extensions that count as code whatever type they are declared as.
    static const QSet<QString>& codeExtensions();

    // Classification by an already lower-cased extension.
    static FileCategory forExtension(const QString& extension, bool isFolder, bool isPackage);

private:
    Value m_value;
};
