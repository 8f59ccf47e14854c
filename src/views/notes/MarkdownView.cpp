#include "views/notes/MarkdownView.h"

#include "platform/appearance/ApplicationAppearance.h"
#include "platform/desktop/FileLauncher.h"
#include "services/notes/Notes.h"
#include "services/notes/RemoteContent.h"
#include "services/notes/render/MarkdownRenderer.h"
#include "services/themes/Theme.h"
#include "services/themes/ThemeStore.h"
#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"
#include "views/controls/style/ControlStyle.h"
#include "views/notes/NoteRequestBlocker.h"
#include "views/notes/NoteScheme.h"
#include "views/notes/NoteWebPage.h"
#include "views/notes/PageLibraries.h"
#include "views/notes/PageScript.h"

#include <QCoro/QCoroFuture>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPromise>
#include <QUuid>
#include <QWebEngineFindTextResult>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QtConcurrent>

#include <atomic>
#include <mutex>

namespace {

MarkdownView::OpenURL& openExternallyHook()
{
    static MarkdownView::OpenURL open = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return open;
}

// The name of a wikilink with its percent-encoding undone; as it came when
// that fails (a malformed escape, bytes that are no UTF-8).
QString decodedWikiName(const QString& encoded)
{
    static const QRegularExpression malformed(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    if (malformed.match(encoded).hasMatch())
        return encoded;
    const QByteArray bytes = QByteArray::fromPercentEncoding(encoded.toUtf8());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(bytes);
    return decoder.hasError() ? encoded : decoded;
}

// The web view answers the page's colour-scheme queries with the desktop's
// appearance, not the program's: the page's rules for one appearance are
// switched on and those for the other off, to match the program's. The
// rules themselves stay as written (an exported page still follows the
// browser that opens it). Run in the program's world; the style sheets are
// the page's own.
QString appearanceScript(bool dark)
{
    return QStringLiteral(R"js((function (dark) {
  // A rule's query becomes "all" or "not all", followed by a query that never
  // holds but keeps the appearance it was written for, so that it can be
  // switched again.
  const kept = (forDark) => '(prefers-color-scheme: ' + (forDark ? 'dark' : 'light') +
                            ') and (max-width: 0px) and (min-width: 1px)';
  for (const sheet of document.styleSheets) {
    let rules;
    try { rules = sheet.cssRules; } catch (e) { continue; }
    for (const rule of rules) {
      if (!(rule instanceof CSSMediaRule)) continue;
      const written = rule.media.mediaText;
      if (!/prefers-color-scheme/.test(written)) continue;
      const forDark = /prefers-color-scheme\s*:\s*dark/.test(written);
      rule.media.mediaText = (forDark === dark ? 'all, ' : 'not all, ') + kept(forDark);
    }
  }
  document.documentElement.style.colorScheme = dark ? 'dark' : 'light';
})(%1);)js")
        .arg(dark ? QStringLiteral("true") : QStringLiteral("false"));
}

const QString appearanceScriptName = QStringLiteral("tollin-appearance");

} // namespace

struct MarkdownView::PageWrites {
    std::mutex mutex;
    std::atomic<quint64> latest = 0;
};

MarkdownView::MarkdownView(OpenFile onOpenFile, QWidget* parent)
    : MarkdownDisplay(parent), m_onOpenFile(std::move(onOpenFile)), m_writes(std::make_shared<PageWrites>())
{
    m_view = new QWebEngineView(this);
    m_page = new NoteWebPage(NoteScheme::profile(), m_view);
    m_blocker = new NoteRequestBlocker(m_page);
    m_page->setUrlRequestInterceptor(m_blocker);
    m_page->setDecide([this](const NoteWebPage::Navigation& navigation) {
        return decide(navigation.url, navigation.type == QWebEnginePage::NavigationTypeLinkClicked,
                      navigation.isMainFrame, navigation.asNewWindow);
    });
    m_view->setPage(m_page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (m_onLoaded) {
            const std::function<void()> loaded = m_onLoaded; // it may hand the view on
            loaded();
        }
        if (!ok || m_loadAwaited)
            return;
        m_isLoaded = true;
        drawLibraries();
    });
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, [this] { reloadAfterCrash(); });
    followAppearance();
    ControlStyle::followTheme(this, [this] { followAppearance(); });
}

void MarkdownView::followAppearance()
{
    const bool dark = ApplicationAppearance::shared().isDark();
    m_page->setBackgroundColor(Theme::background);
    // Every page loaded from now on takes the appearance before it is shown.
    QWebEngineScriptCollection& scripts = m_page->scripts();
    for (const QWebEngineScript& old : scripts.find(appearanceScriptName))
        scripts.remove(old);
    QWebEngineScript script;
    script.setName(appearanceScriptName);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(PageScript::programWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(appearanceScript(dark));
    scripts.insert(script);
    if (!m_rendered)
        return;
    // The page's colours are the theme's when it was written: a new theme writes it anew.
    if (m_themeRevision != ThemeStore::shared().revision()) {
        fullLoad();
        return;
    }
    if (m_isLoaded)
        PageScript::evaluate(m_page, appearanceScript(dark), PageScript::programWorld);
}

bool MarkdownView::isBlocking() const
{
    return m_blocker->isBlocking();
}

MarkdownView::~MarkdownView()
{
    removePage();
    if (*m_prints > 0) {
        // Left to itself until its last print ends (printToPDF lets it go then).
        m_page->setParent(nullptr);
    }
    if (!m_grantedFolder.isEmpty())
        NoteScheme::revokeFolder(m_grantedFolder);
}

void MarkdownView::setOpenExternally(OpenURL open)
{
    openExternallyHook() = open ? std::move(open) : [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

void MarkdownView::render(const QString& markdown, const QString& filePath, bool allowsRemote)
{
    const Rendered pair{markdown, Paths::normalized(filePath)};
    if (!m_rulesChosen || allowsRemote == isBlocking()) {
        switchRules(allowsRemote, pair);
        return;
    }
    if (m_rendered && m_rendered->markdown == pair.markdown && m_rendered->filePath == pair.filePath)
        return;
    const bool sameFile = m_rendered && m_rendered->filePath == pair.filePath;
    m_rendered = pair;
    if (sameFile && m_isLoaded) {
        updateInPlace(markdown);
        return;
    }
    fullLoad();
}

void MarkdownView::switchRules(bool allowsRemote, const Rendered& pair)
{
    m_updates.supersede();
    if (allowsRemote)
        m_blocker->allowRemote();
    else
        m_blocker->block(RemoteContent::shared().blockingRules()); // no list: every web load stays blocked
    m_rulesChosen = true;
    m_rendered.reset();
    render(pair.markdown, pair.filePath, allowsRemote);
}

void MarkdownView::fullLoad()
{
    const Async::Generation::Token token = m_updates.next();
    m_isLoaded = false;
    m_loadAwaited = true;
    if (m_pageFile.isEmpty()) {
        m_pageFile = QDir::tempPath() + QStringLiteral("/Tollin-preview-") +
                     QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".html");
        NoteScheme::grantPage(m_pageFile);
    }
    // The page is built (parsed, code highlighted) and written off the main thread.
    const quint64 number = ++m_writes->latest;
    const QString filePath = m_rendered->filePath;
    m_themeRevision = ThemeStore::shared().revision();
    Async::run(ThreadPools::Pool::shared, this, token,
               [writes = m_writes, number, markdown = m_rendered->markdown, base = NoteScheme::url(filePath),
                file = m_pageFile] {
                   const QByteArray page = MarkdownRenderer::page(markdown, base).toUtf8();
                   std::lock_guard lock(writes->mutex);
                   if (writes->latest != number)
                       return false; // a newer page or the removal came first
                   QSaveFile out(file);
                   return out.open(QIODevice::WriteOnly) && out.write(page) == page.size() && out.commit();
               },
               [this, filePath, token](bool written) {
                   if (!written)
                       return;
                   // The page may read the note's vault (its folder without one), found with its
                   // links followed on the pool: the tests of the folders above wait on their file system.
                   Async::run(ThreadPools::Pool::fileSystemWaits, this, token,
                              [filePath] {
                                  return NoteScheme::canonicalFolder(Notes::vault(filePath).value_or(Paths::parent(filePath)));
                              },
                              [this](const QString& folder) {
                                  grantFolder(folder);
                                  m_loadAwaited = false;
                                  m_page->load(NoteScheme::url(m_pageFile));
                              });
               });
}

void MarkdownView::clear()
{
    m_updates.supersede();
    m_rendered.reset();
    m_isLoaded = false;
    // The last note leaves the page at once: the view shows the next one's background until its page loads.
    PageScript::evaluate(m_page, QStringLiteral("document.body && document.body.replaceChildren()"),
                         PageScript::programWorld);
}

void MarkdownView::grantFolder(const QString& folder)
{
    if (folder == m_grantedFolder)
        return;
    NoteScheme::grantFolder(folder);
    if (!m_grantedFolder.isEmpty())
        NoteScheme::revokeFolder(m_grantedFolder);
    m_grantedFolder = folder;
}

void MarkdownView::updateInPlace(const QString& markdown)
{
    Async::Generation::Token update = m_updates.next();
    QPointer<MarkdownView> self(this);
    [](QPointer<MarkdownView> self, QString markdown, Async::Generation::Token update) -> QCoro::Task<void> {
        QFuture<QString> built = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared), [markdown] {
            const QByteArray json =
                QJsonDocument(QJsonArray{MarkdownRenderer::body(markdown)}).toJson(QJsonDocument::Compact);
            return QStringLiteral("document.querySelector('article').innerHTML = ") + QString::fromUtf8(json) +
                   QStringLiteral("[0]");
        });
        co_await built;
        if (!self || !update.isCurrent())
            co_return;
        auto applied = PageScript::evaluate(self->m_page, built.result(), PageScript::programWorld);
        co_await applied;
        if (self)
            self->drawLibraries();
    }(self, markdown, update);
}

void MarkdownView::drawLibraries()
{
    QPointer<MarkdownView> self(this);
    [](QPointer<MarkdownView> self) -> QCoro::Task<void> {
        auto drawing = PageLibraries::draw(self ? QPointer<QWebEnginePage>(self->m_page) : nullptr);
        co_await drawing;
        if (self)
            emit self->pageReady();
    }(self);
}

void MarkdownView::reloadAfterCrash()
{
    m_isLoaded = false;
    if (!m_rendered)
        return;
    const Rendered pair = *m_rendered;
    m_rendered.reset();
    render(pair.markdown, pair.filePath, !isBlocking());
}

void MarkdownView::removePage()
{
    m_updates.supersede();
    if (m_pageFile.isEmpty())
        return;
    ++m_writes->latest; // a write under way finishes first; none starts after
    std::lock_guard lock(m_writes->mutex);
    QFile::remove(m_pageFile);
    NoteScheme::revokePage(m_pageFile);
}

void MarkdownView::scrollToAnchor(const QString& fragment)
{
    QString id = QUrl::fromPercentEncoding(fragment.toUtf8());
    if (id.isEmpty())
        id = fragment;
    PageScript::evaluate(m_page,
                         QStringLiteral("document.getElementById(") + PageScript::literal(id) +
                             QStringLiteral(")?.scrollIntoView({behavior: 'smooth'})"),
                         PageScript::programWorld);
}

bool MarkdownView::decide(const QUrl& url, bool isLinkClick, bool isMainFrame, bool asNewWindow)
{
    const QString scheme = url.scheme();
    const bool isOwnScheme = scheme == QLatin1String(NoteScheme::name);
    if (!isLinkClick && !asNewWindow) {
        // The page's own load and reloads; subframes load under the request blocker.
        if (!isMainFrame)
            return true;
        return isOwnScheme && !m_pageFile.isEmpty() && NoteScheme::path(url) == Paths::normalized(m_pageFile);
    }
    if (url.isEmpty())
        return false;
    const QString text = url.toString(QUrl::FullyEncoded);
    if (scheme == QLatin1String("tollin-task")) {
        static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
        const QString rest = text.mid(12);
        bool ok = false;
        const qint64 line = rest.toLongLong(&ok);
        // Each action runs from a copy: what it sets off may give the view to another note.
        if (ok && decimal.match(rest).hasMatch() && m_onToggleTask) {
            const ToggleTask toggle = m_onToggleTask;
            toggle(line);
        }
        return false;
    }
    if (scheme == QLatin1String("tollin-wiki")) {
        if (m_onWikilink) {
            const Wikilink follow = m_onWikilink;
            follow(decodedWikiName(text.mid(12)));
        }
        return false;
    }
    if (isOwnScheme || url.isLocalFile()) {
        const QString path = isOwnScheme ? NoteScheme::path(url) : Paths::normalized(url.toLocalFile());
        if (path.isEmpty())
            return false;
        if (!asNewWindow && !m_pageFile.isEmpty() && path == Paths::normalized(m_pageFile))
            return true;
        if (url.hasFragment() && m_rendered &&
            (path == Paths::parent(m_rendered->filePath) || path == m_rendered->filePath)) {
            scrollToAnchor(url.fragment(QUrl::FullyEncoded));
            return false;
        }
        if (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier))
            FileLauncher::shared().open(path);
        else if (const OpenFile reveal = m_onOpenFile)
            reveal(path);
        return false;
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        openExternallyHook()(url);
    return false;
}

QCoro::Task<bool> MarkdownView::findInPage(QString query, bool backwards)
{
    return [](QPointer<QWebEnginePage> page, QString query, bool backwards) -> QCoro::Task<bool> {
        if (!page)
            co_return false;
        auto promise = std::make_shared<QPromise<bool>>();
        QFuture<bool> future = promise->future();
        promise->start();
        QWebEnginePage::FindFlags flags;
        if (backwards)
            flags |= QWebEnginePage::FindBackward;
        page->findText(query, flags, [promise](const QWebEngineFindTextResult& result) {
            promise->addResult(result.numberOfMatches() > 0);
            promise->finish();
        });
        promise.reset(); // dropped unfinished with the page: the future is cancelled
        // Awaited as a future without a value: a cancelled one has no result to hand over.
        co_await QFuture<void>(future);
        co_return !future.isCanceled() && future.resultCount() > 0 && future.result();
    }(m_page, std::move(query), backwards);
}

QCoro::Task<std::optional<QString>> MarkdownView::visibleText()
{
    return [](QPointer<QWebEnginePage> page) -> QCoro::Task<std::optional<QString>> {
        auto reading = PageScript::evaluate(page, QStringLiteral("document.body.innerText"), PageScript::programWorld);
        const std::optional<QVariant> result = co_await reading;
        if (!result || result->typeId() != QMetaType::QString)
            co_return std::nullopt;
        co_return result->toString();
    }(m_page);
}

QCoro::Task<void> MarkdownView::clearSelection()
{
    return [](QPointer<QWebEnginePage> page) -> QCoro::Task<void> {
        if (page)
            page->findText(QString()); // ends the page's find and its highlight
        auto clearing = PageScript::evaluate(page, QStringLiteral("window.getSelection().removeAllRanges()"),
                                             PageScript::programWorld);
        co_await clearing;
    }(m_page);
}

QCoro::Task<std::optional<QString>> MarkdownView::documentMarkup()
{
    return [](QPointer<QWebEnginePage> page) -> QCoro::Task<std::optional<QString>> {
        auto reading = PageScript::evaluate(page, QStringLiteral("'<!doctype html>\\n' + document.documentElement.outerHTML"),
                                            PageScript::programWorld);
        const std::optional<QVariant> result = co_await reading;
        if (!result || result->typeId() != QMetaType::QString)
            co_return std::nullopt;
        co_return result->toString();
    }(m_page);
}

QCoro::Task<bool> MarkdownView::printToPDF(QString path)
{
    return [](QPointer<QWebEnginePage> page, QString path, std::shared_ptr<int> prints) -> QCoro::Task<bool> {
        if (!page)
            co_return false;
        auto ok = std::make_shared<bool>(false);
        auto promise = std::make_shared<QPromise<void>>();
        QFuture<void> future = promise->future();
        promise->start();
        ++*prints;
        const QMetaObject::Connection done = QObject::connect(
            page.data(), &QWebEnginePage::pdfPrintingFinished, page.data(), [promise, ok, path](const QString& file, bool printed) {
                if (file != path || promise->future().isFinished())
                    return;
                *ok = printed;
                promise->finish();
            });
        const QPageSize paper(QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4);
        page->printToPdf(path, QPageLayout(paper, QPageLayout::Portrait, QMarginsF(54, 48, 54, 48), QPageLayout::Point));
        promise.reset(); // dropped unfinished with the page: the future is cancelled
        co_await future;
        QObject::disconnect(done);
        // A page whose view went while it printed is let go with its last print.
        if (--*prints == 0 && page && !page->parent())
            page->deleteLater();
        co_return !future.isCanceled() && *ok;
    }(m_page, std::move(path), m_prints);
}

bool MarkdownView::holdsFocus(const QObject* responder, const QObject* window) const
{
    // The page draws through a widget whose focus object is an item of its
    // own scene, outside the widget tree: the focus widget tells, and the
    // responder is only compared, never called.
    QWidget* focused = QApplication::focusWidget();
    if (!focused || (responder != focused && responder != QGuiApplication::focusObject()))
        return false;
    if (focused != m_view && !m_view->isAncestorOf(focused))
        return false;
    return !window || m_view->window() == window;
}

void MarkdownView::focusPage()
{
    if (m_view->window() && m_view->isVisible())
        m_view->setFocus(Qt::OtherFocusReason);
}

void MarkdownView::edit(Edit edit)
{
    m_view->page()->triggerAction(edit == Edit::copy ? QWebEnginePage::Copy : QWebEnginePage::SelectAll);
}
