/*
 * Finds the image file for an icon name and size by searching the current theme, the themes it
 * inherits, hicolor and finally the pixmaps folder. lookup() builds the chain of themes and asks
 * lookupIn() for each, which picks the best directory and has fileIn() probe the disk. Parsed
 * themes and finished lookups are cached in m_themes and m_found. lookup() holds m_mutex
 * throughout, and theme(), lookupIn() and fileIn() rely on that instead of locking themselves.
 */
#include "platform/appearance/IconTheme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <climits>

namespace {

// The sections of an index.theme file: section name -> key -> value.
QHash<QString, QHash<QString, QString>> readIni(const QString& path)
{
    // A file that can't be opened gives no sections. A repeated key replaces the earlier value,
    // and a line with nothing before its equals sign is skipped.
    QHash<QString, QHash<QString, QString>> sections;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return sections;
    QString section;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            sections[section].insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return sections;
}

QStringList listValue(const QString& value)
{
    QStringList items;
    for (const QString& item : value.split(u',', Qt::SkipEmptyParts))
        if (const QString trimmed = item.trimmed(); !trimmed.isEmpty())
            items.append(trimmed);
    return items;
}

const QString hicolor = QStringLiteral("hicolor");

} // namespace

// With size 48 and threshold 2, a threshold directory matches 46 to 50; a scalable one ignores
// `size` and goes by its minimum and maximum.
bool IconTheme::Directory::matches(int wanted) const
{
    switch (type) {
    case Type::fixed: return size == wanted;
    case Type::scalable: return minSize <= wanted && wanted <= maxSize;
    case Type::threshold: return size - threshold <= wanted && wanted <= size + threshold;
    }
    return false;
}

// Counts how far the wanted size lies outside the range that matches() accepts, 0 meaning inside.
// For size 48 and threshold 2, a wanted 32 gives 48 - 2 - 32 = 14.
int IconTheme::Directory::distance(int wanted) const
{
    switch (type) {
    case Type::fixed: return std::abs(size - wanted);
    case Type::scalable:
        if (wanted < minSize)
            return minSize - wanted;
        if (wanted > maxSize)
            return wanted - maxSize;
        return 0;
    case Type::threshold:
        if (wanted < size - threshold)
            return size - threshold - wanted;
        if (wanted > size + threshold)
            return wanted - size - threshold;
        return 0;
    }
    return INT_MAX;
}

IconTheme& IconTheme::shared()
{
    static IconTheme instance(standardSearchPaths());
    return instance;
}

// The order is the search priority: the user's own folders come before the system's, and removing
// duplicates keeps the first occurrence.
QStringList IconTheme::standardSearchPaths()
{
    QStringList paths;
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
    paths << dataHome + QStringLiteral("/icons") << QDir::homePath() + QStringLiteral("/.icons");
    const QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    for (const QString& dir : dataDirs.split(u':', Qt::SkipEmptyParts))
        paths << dir + QStringLiteral("/icons");
    paths.removeDuplicates();
    return paths;
}

IconTheme::IconTheme(QStringList searchPaths, QString pixmapsFolder)
    : m_searchPaths(std::move(searchPaths)), m_pixmaps(std::move(pixmapsFolder))
{
}

void IconTheme::setThemeName(const QString& name)
{
    std::lock_guard lock(m_mutex);
    if (name == m_themeName)
        return;
    m_themeName = name;
    // Finished lookups depend on the current theme and must go. Parsed themes are stored under
    // their own names and stay valid.
    m_found.clear();
}

QString IconTheme::themeName() const
{
    std::lock_guard lock(m_mutex);
    return m_themeName;
}

// A theme without an index.theme is cached too, as an empty one, so the search paths are not tried
// again for it.
const IconTheme::Theme& IconTheme::theme(const QString& name) const
{
    const auto cached = m_themes.constFind(name);
    if (cached != m_themes.cend())
        return *cached;
    Theme theme;
    for (const QString& base : m_searchPaths) {
        const QString index = base + u'/' + name + QStringLiteral("/index.theme");
        if (!QFileInfo::exists(index))
            continue;
        const auto sections = readIni(index);
        const auto header = sections.value(QStringLiteral("Icon Theme"));
        theme.found = true;
        theme.inherits = listValue(header.value(QStringLiteral("Inherits")));
        for (const QString& path : listValue(header.value(QStringLiteral("Directories")))) {
            const auto values = sections.value(path);
            // Directories for scaled displays are left out, so only those at scale 1, the default,
            // take part.
            if (values.value(QStringLiteral("Scale"), QStringLiteral("1")).toInt() != 1)
                continue;
            Directory directory;
            directory.path = path;
            directory.size = values.value(QStringLiteral("Size")).toInt();
            // A missing or unreadable Size converts to 0 and is dropped here, before it serves as
            // the default for the two limits.
            if (directory.size <= 0)
                continue;
            directory.minSize = values.value(QStringLiteral("MinSize"), QString::number(directory.size)).toInt();
            directory.maxSize = values.value(QStringLiteral("MaxSize"), QString::number(directory.size)).toInt();
            directory.threshold = values.value(QStringLiteral("Threshold"), QStringLiteral("2")).toInt();
            const QString type = values.value(QStringLiteral("Type"), QStringLiteral("Threshold"));
            // An unknown type falls back to threshold, just like a missing one.
            directory.type = type == QLatin1String("Fixed")      ? Directory::Type::fixed
                             : type == QLatin1String("Scalable") ? Directory::Type::scalable
                                                                 : Directory::Type::threshold;
            theme.directories.append(directory);
        }
        // The first index.theme found describes the theme alone; later search paths can still
        // contribute image files through fileIn().
        break;
    }
    return *m_themes.insert(name, theme);
}

QString IconTheme::fileIn(const QString& themeName, const Directory& directory, const QString& icon) const
{
    // The search path outranks the extension: an .svg in an earlier path wins over a .png in a
    // later one.
    for (const QString& base : m_searchPaths) {
        const QString stem = base + u'/' + themeName + u'/' + directory.path + u'/' + icon;
        for (const char* extension : {".png", ".svg"}) {
            const QString file = stem + QLatin1String(extension);
            if (QFileInfo::exists(file))
                return file;
        }
    }
    return {};
}

QString IconTheme::lookupIn(const QString& themeName, const QString& icon, int size) const
{
    const Theme& found = theme(themeName);
    QString closest;
    int closestDistance = INT_MAX;
    for (const Directory& directory : found.directories) {
        const bool exact = directory.matches(size);
        const int distance = directory.distance(size);
        // Skips the disk check for a directory that could not improve on the closest file so far.
        // On equal distance the earlier directory stays.
        if (!exact && distance >= closestDistance)
            continue;
        const QString file = fileIn(themeName, directory, icon);
        if (file.isEmpty())
            continue;
        // An exact match ends the search at once. Otherwise, for size 24 with fixed directories of
        // 16 and 48, the distances 8 and 24 make 16 the choice, provided it holds the icon.
        if (exact)
            return file;
        closest = file;
        closestDistance = distance;
    }
    return closest;
}

QString IconTheme::lookup(const QString& name, int size) const
{
    // The name becomes part of a file path, so one with a slash is refused; this also keeps the
    // cache key, such as 32/folder, unambiguous.
    if (name.isEmpty() || name.contains(u'/'))
        return {};
    std::lock_guard lock(m_mutex);
    const QString key = QString::number(size) + u'/' + name;
    const auto known = m_found.constFind(key);
    if (known != m_found.cend())
        return *known;

    QStringList chain;
    QSet<QString> seen;
    // With no theme set, or just hicolor, the search starts at the theme called "default", whose
    // parents then join the chain.
    const QString first = (m_themeName.isEmpty() || m_themeName == hicolor) ? QStringLiteral("default") : m_themeName;
    QStringList pending{first};
    while (!pending.isEmpty()) {
        const QString next = pending.takeFirst();
        // Skipping names already seen ends circular inheritance; hicolor is held back so that it
        // comes last.
        if (next == hicolor || seen.contains(next))
            continue;
        seen.insert(next);
        chain.append(next);
        // Parents go to the front, which makes the walk depth-first: if A inherits B and C, and B
        // inherits D, the order is A, B, D, C, hicolor.
        pending = theme(next).inherits + pending;
    }
    chain.append(hicolor);

    QString file;
    for (const QString& themeName : chain) {
        file = lookupIn(themeName, name, size);
        // Any file in a nearer theme wins, even at a poor size, over an exact match in a theme
        // further down the chain.
        if (!file.isEmpty())
            break;
    }
    // The pixmaps folder has no size directories, so the wanted size plays no part here.
    if (file.isEmpty())
        for (const char* extension : {".png", ".svg"})
            if (const QString candidate = m_pixmaps + u'/' + name + QLatin1String(extension); QFileInfo::exists(candidate)) {
                file = candidate;
                break;
            }
    // A miss is stored as an empty string, so repeated requests for an absent icon don't search
    // the disk again until the theme name changes.
    m_found.insert(key, file);
    return file;
}
