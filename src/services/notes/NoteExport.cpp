#include "services/notes/NoteExport.h"

#include "platform/files/FileRewriter.h"
#include "platform/files/FileSystem.h"
#include "services/fileops/FileOperations.h"
#include "support/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QRegularExpression>
#include <QUrl>
#include <cerrno>
#include <sys/stat.h>

namespace NoteExport {
namespace {

// The note pages' own scheme, as it appears in a serialised page.
constexpr QStringView schemePrefix = u"tollin-local://files";

// The file a URL of the note scheme names; empty for any other text.
QString schemeFile(const QString& url)
{
    if (!url.startsWith(schemePrefix))
        return {};
    return QUrl::fromPercentEncoding(url.mid(schemePrefix.size()).toUtf8());
}

QString fileURL(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// A style sheet's text with its relative "url(…)" references made absolute file URLs.
QString anchoredStyleSheet(const QString& css, const QString& folder)
{
    static const QRegularExpression reference(QStringLiteral(R"re(url\(\s*(['"]?)(?![a-zA-Z][a-zA-Z0-9+.-]*:|/|#)([^'")]+)\1\s*\))re"));
    QString result;
    qsizetype last = 0;
    for (auto it = reference.globalMatch(css); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(css).mid(last, match.capturedStart(0) - last);
        result += QStringLiteral("url(\"") + fileURL(folder + u'/' + match.captured(2)) + QStringLiteral("\")");
        last = match.capturedEnd(0);
    }
    result += QStringView(css).mid(last);
    return result;
}

} // namespace

QString destination(const QString& note, Format format)
{
    QString stem = Paths::fileName(note);
    const qsizetype dot = stem.lastIndexOf(u'.');
    if (dot > 0)
        stem.truncate(dot);
    const QString wanted = Paths::parent(note) + u'/' + stem + (format == Format::html ? u".html"_qs : u".pdf"_qs);
    return FileOperations::uniqueURL(wanted, false);
}

QString standalone(const QString& page)
{
    static const QRegularExpression base(QStringLiteral(R"(<base href="[^"]*">)"));
    QString text = page;
    const QRegularExpressionMatch found = base.match(text);
    if (found.hasMatch())
        text.remove(found.capturedStart(0), found.capturedLength(0));

    static const QRegularExpression styleLink(QStringLiteral(R"re(<link\b[^>]*\bhref="(tollin-local://files[^"]*\.css)"[^>]*>)re"));
    QString inlined;
    qsizetype last = 0;
    for (auto it = styleLink.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString sheet = schemeFile(match.captured(1).replace(QLatin1String("&amp;"), QLatin1String("&")));
        QFile file;
        if (sheet.isEmpty() || !match.captured(0).contains(u"stylesheet") || !FileSystem::openRegular(file, sheet))
            continue; // left as it is: made a file URL below
        inlined += QStringView(text).mid(last, match.capturedStart(0) - last);
        inlined += QStringLiteral("<style>") + anchoredStyleSheet(QString::fromUtf8(file.readAll()), Paths::parent(sheet)) +
                   QStringLiteral("</style>");
        last = match.capturedEnd(0);
    }
    inlined += QStringView(text).mid(last);

    static const QRegularExpression schemeURL(QStringLiteral(R"(tollin-local://files(/[^"'\s)<>]*))"));
    QString result;
    last = 0;
    for (auto it = schemeURL.globalMatch(inlined); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(inlined).mid(last, match.capturedStart(0) - last);
        result += QStringLiteral("file://") + match.captured(1);
        last = match.capturedEnd(0);
    }
    result += QStringView(inlined).mid(last);
    return result;
}

std::expected<QString, Error> writeNew(const QString& wanted, const QByteArray& contents)
{
    QString target = wanted;
    for (int attempt = 0;; ++attempt) {
        const std::expected<void, Error> written = FileRewriter::createNew(target, contents);
        if (written)
            return target;
        if (written.error().code != EEXIST || attempt >= 20)
            return std::unexpected(written.error());
        target = FileOperations::uniqueURL(wanted, false);
    }
}

std::expected<QString, Error> placeNew(const QString& temporary, const QString& wanted)
{
    // The printer makes its file readable by its owner only; an export is a
    // file like any the user makes.
    (void)::chmod(Paths::encoded(temporary).constData(), FileSystem::newFileMode());
    QString target = wanted;
    for (int attempt = 0;; ++attempt) {
        const std::expected<void, Error> moved = FileSystem::rename(temporary, target);
        if (moved)
            return target;
        if (moved.error().code != EEXIST || attempt >= 20) {
            (void)FileSystem::removeItem(temporary);
            return std::unexpected(moved.error());
        }
        target = FileOperations::uniqueURL(wanted, false);
    }
}

QString temporaryBeside(const QString& wanted)
{
    return Paths::parent(wanted) + QStringLiteral("/.tollin-export-") +
           QUuid::createUuid().toString(QUuid::WithoutBraces) + u'.' + QFileInfo(wanted).suffix();
}

} // namespace NoteExport
