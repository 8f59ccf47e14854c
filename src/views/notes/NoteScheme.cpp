#include "views/notes/NoteScheme.h"

#include "platform/files/FileSystem.h"
#include "support/Paths.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/ThreadPools.h"
#include "views/notes/PageLibraries.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QtConcurrent>

#include <unistd.h>

namespace {

// Custom schemes must be known before the web engine starts, so the scheme is
// registered while the program loads. The engine's sandbox cannot run as root:
// there it is switched off, as the engine asks.
const bool noteSchemeRegistered = [] {
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QWebEngineUrlScheme scheme(NoteScheme::name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                    QWebEngineUrlScheme::LocalAccessAllowed | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
    // The link schemes of task boxes and wikilinks: known to the engine, so
    // their clicks reach the page's navigation decision like any link.
    for (const char* link : {"tollin-task", "tollin-wiki"}) {
        QWebEngineUrlScheme linkScheme(link);
        linkScheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        linkScheme.setFlags(QWebEngineUrlScheme::LocalScheme);
        QWebEngineUrlScheme::registerScheme(linkScheme);
    }
    return true;
}();

// Serves nothing: links of these schemes are decided before anything loads.
class RefusingSchemeHandler final : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

struct NoteSchemeGrants {
    QHash<QString, int> pages;
    QHash<QString, int> folders; // canonical paths
};

NoteSchemeGrants& noteSchemeGrants()
{
    static NoteSchemeGrants grants;
    return grants;
}

void changeCount(QHash<QString, int>& counts, const QString& key, int by)
{
    const int count = counts.value(key) + by;
    if (count > 0)
        counts.insert(key, count);
    else
        counts.remove(key);
}

// Whether the page may read `path`: a granted page, a file of the page
// libraries or of a granted folder, symbolic links followed first, so a link
// cannot lead out. Asks the path's file system: on the pool.
bool servedBy(const QString& path, const NoteSchemeGrants& grants)
{
    if (grants.pages.contains(Paths::normalized(path)))
        return true;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    if (const std::optional<QString> web = PageLibraries::folder()) {
        const QString webFolder = QFileInfo(*web).canonicalFilePath();
        if (!webFolder.isEmpty() && Paths::isWithin(canonical, webFolder))
            return true;
    }
    for (auto it = grants.folders.constBegin(); it != grants.folders.constEnd(); ++it) {
        if (Paths::isWithin(canonical, it.key()))
            return true;
    }
    return false;
}

// What a request gets: the file's bytes and type, or why not.
struct Served {
    std::optional<QWebEngineUrlRequestJob::Error> failure = std::nullopt;
    QByteArray bytes = {};
    QByteArray type = {};
};

// Tests, opens and reads the file whole, so the page reads from memory and no
// file of a note's folder is read or closed on the main thread (a close on a
// share that stops answering can wait as long as a read).
Served serve(const QString& path, const NoteSchemeGrants& grants)
{
    if (!QFileInfo(path).isFile())
        return {.failure = QWebEngineUrlRequestJob::UrlNotFound};
    if (!servedBy(path, grants))
        return {.failure = QWebEngineUrlRequestJob::RequestDenied};
    QFile file;
    if (!FileSystem::openRegular(file, path))
        return {.failure = QWebEngineUrlRequestJob::RequestDenied};
    Served served{.bytes = file.readAll()};
    if (file.error() != QFileDevice::NoError)
        return {.failure = QWebEngineUrlRequestJob::RequestFailed};
    static const QMimeDatabase types;
    served.type = types.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toUtf8();
    return served;
}

class NoteSchemeHandler final : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // The request is answered once the pool has read the file; a request the
    // page drops meanwhile takes its job with it, and the answer goes nowhere.
    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        if (job->requestMethod() != QByteArrayLiteral("GET")) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QString path = NoteScheme::path(job->requestUrl());
        if (path.isEmpty()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                         [path, grants = noteSchemeGrants()] { return serve(path, grants); }),
                       job, [job](const Served& served) {
                           if (served.failure) {
                               job->fail(*served.failure);
                               return;
                           }
                           auto* buffer = new QBuffer(job);
                           buffer->setData(served.bytes);
                           buffer->open(QIODevice::ReadOnly);
                           job->reply(served.type, buffer);
                       });
    }
};

} // namespace

namespace NoteScheme {

QUrl url(const QString& path)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(name));
    url.setHost(QString::fromLatin1(host));
    url.setPath(path);
    return url;
}

QString path(const QUrl& url)
{
    if (url.scheme() != QLatin1String(name) || url.host() != QLatin1String(host))
        return {};
    const QString path = url.path(QUrl::FullyDecoded);
    return path.startsWith(u'/') ? Paths::normalized(path) : QString();
}

QWebEngineProfile* profile()
{
    static QWebEngineProfile* const shared = [] {
        Q_UNUSED(noteSchemeRegistered);
        auto* profile = new QWebEngineProfile(QCoreApplication::instance());
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        profile->installUrlSchemeHandler(name, new NoteSchemeHandler(profile));
        profile->installUrlSchemeHandler("tollin-task", new RefusingSchemeHandler(profile));
        profile->installUrlSchemeHandler("tollin-wiki", new RefusingSchemeHandler(profile));
        return profile;
    }();
    return shared;
}

void grantPage(const QString& pageFile)
{
    changeCount(noteSchemeGrants().pages, Paths::normalized(pageFile), 1);
}

void revokePage(const QString& pageFile)
{
    changeCount(noteSchemeGrants().pages, Paths::normalized(pageFile), -1);
}

void grantFolder(const QString& canonical)
{
    changeCount(noteSchemeGrants().folders, canonical, 1);
}

void revokeFolder(const QString& canonical)
{
    changeCount(noteSchemeGrants().folders, canonical, -1);
}

QString canonicalFolder(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? Paths::normalized(folder) : canonical;
}

bool isServed(const QString& path)
{
    return servedBy(path, noteSchemeGrants());
}

} // namespace NoteScheme
