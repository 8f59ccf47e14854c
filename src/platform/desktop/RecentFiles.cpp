/*
 * Turns the bookmark list into a map from path to time of last use, in one forward pass over the
 * XML. read() gathers one bookmark at a time in currentPath and currentStamp, lets the application
 * elements inside it raise the stamp, and stores the pair when the bookmark ends.
 */
#include "platform/desktop/RecentFiles.h"

#include "support/Paths.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QXmlStreamReader>

namespace RecentFiles {

namespace {

QDateTime parseStamp(QStringView text)
{
    if (text.isEmpty())
        return {};
    QDateTime stamp = QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
    if (!stamp.isValid())
        stamp = QDateTime::fromString(text.toString(), Qt::ISODate);
    // The epoch itself stands for "never" in files written by GLib.
    if (!stamp.isValid() || stamp.toMSecsSinceEpoch() <= 0)
        return {};
    return stamp.toUTC();
}

// An invalid `latest` counts as earlier than any stamp, and an invalid candidate changes nothing,
// so callers need not check either.
void takeLater(QDateTime& latest, const QDateTime& candidate)
{
    if (candidate.isValid() && (!latest.isValid() || candidate > latest))
        latest = candidate;
}

} // namespace

QString filePath()
{
    // A relative value is ignored like an unset one, as the XDG rules ask.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = Paths::appending(Paths::normalized(QDir::homePath()), QStringLiteral(".local/share"));
    return Paths::appending(Paths::normalized(base), QStringLiteral("recently-used.xbel"));
}

QHash<QString, QDateTime> read(const QString& path)
{
    QHash<QString, QDateTime> result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    QXmlStreamReader xml(&file);
    QString currentPath;
    QDateTime currentStamp;
    const auto finishBookmark = [&] {
        if (!currentPath.isEmpty() && currentStamp.isValid()) {
            // A new path starts with an invalid time, which takeLater() replaces. Bookmarks that
            // normalize to the same path share one entry with the later time.
            QDateTime& stored = result[currentPath];
            takeLater(stored, currentStamp);
        }
        // Cleared even when nothing was stored, or the stamp of a skipped bookmark would pass to
        // the next one.
        currentPath.clear();
        currentStamp = {};
    };
    // atEnd() is also true after a parse error. A bookmark cut off there is not stored, as its end
    // never comes.
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto attributes = xml.attributes();
            if (xml.name() == QLatin1String("bookmark")) {
                finishBookmark();
                const QUrl url(attributes.value(QLatin1String("href")).toString(), QUrl::StrictMode);
                if (url.isValid() && url.isLocalFile()) {
                    const QString local = url.toLocalFile();
                    if (local.startsWith(u'/'))
                        currentPath = Paths::normalized(local);
                }
                for (const char* stampName : {"added", "modified", "visited"})
                    takeLater(currentStamp, parseStamp(attributes.value(QLatin1String(stampName))));
            } else if (xml.name() == QLatin1String("application") && !currentPath.isEmpty()) {
                // The path is empty outside a bookmark and in one that is not a local file, so
                // stamps found there are passed over.
                takeLater(currentStamp, parseStamp(attributes.value(QLatin1String("modified"))));
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("bookmark")) {
            finishBookmark();
        }
    }
    // A damaged file: what was complete before the damage stands.
    return result;
}

} // namespace RecentFiles
