#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <mutex>

// Finds icon files in the freedesktop icon themes: the named theme, the
// themes it inherits, then "hicolor", then /usr/share/pixmaps. Only files
// are found here (PNG or SVG); drawing them is the caller's. Thread-safe.
class IconTheme {
public:
    // Shared instance over the standard search paths ($XDG_DATA_HOME/icons,
    // ~/.icons, each $XDG_DATA_DIRS/icons).
    static IconTheme& shared();

    static QStringList standardSearchPaths();

    explicit IconTheme(QStringList searchPaths, QString pixmapsFolder = QStringLiteral("/usr/share/pixmaps"));

    // The theme looked in first; empty or "hicolor" means the "default" theme
    // when one is installed.
    void setThemeName(const QString& name);
    QString themeName() const;

    // The file of the icon `name` that best suits `size` pixels; empty when
    // no theme has it.
    QString lookup(const QString& name, int size) const;

private:
    struct Directory {
        QString path;
        int size = 0;
        int minSize = 0;
        int maxSize = 0;
        int threshold = 2;
        enum class Type { fixed, scalable, threshold } type = Type::threshold;
        bool matches(int size) const;
        int distance(int size) const;
    };
    struct Theme {
        QStringList inherits;
        QList<Directory> directories;
        bool found = false;
    };

    const Theme& theme(const QString& name) const; // under m_mutex
    QString lookupIn(const QString& themeName, const QString& icon, int size) const;
    QString fileIn(const QString& themeName, const Directory& directory, const QString& icon) const;

    QStringList m_searchPaths;
    QString m_pixmaps;
    mutable std::mutex m_mutex;
    QString m_themeName;
    mutable QHash<QString, Theme> m_themes;
    mutable QHash<QString, QString> m_found; // "size/name" -> file
};
