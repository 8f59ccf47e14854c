#include "views/notes/MarkdownView.h"
#include "views/notes/NoteScheme.h"
#include "views/notes/PageLibraries.h"
#include "views/notes/PageScript.h"
#include "services/themes/Theme.h"
#include "services/themes/ThemeStore.h"
#include "support/concurrency/ThreadPools.h"

#include "EventLoop.h"
#include "FakeLauncher.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtConcurrent>
#include <gtest/gtest.h>

namespace {

// A note in a vault of its own, shown in a view.
struct NoteFixture {
    QTemporaryDir dir;
    QString vault;
    QString note;
    QStringList opened;
    QStringList wikilinks;
    QList<qint64> toggled;
    QList<QUrl> external;
    MarkdownView view{[this](const QString& path) { opened.append(path); }};

    NoteFixture()
    {
        vault = dir.path() + QStringLiteral("/vault");
        QDir().mkpath(vault + QStringLiteral("/.obsidian"));
        note = vault + QStringLiteral("/Note.md");
        view.setOnWikilink([this](const QString& name) { wikilinks.append(name); });
        view.setOnToggleTask([this](qint64 line) { toggled.append(line); });
        MarkdownView::setOpenExternally([this](const QUrl& url) { external.append(url); });
        view.resize(800, 600);
        view.show();
    }
    ~NoteFixture() { MarkdownView::setOpenExternally({}); }

    // Renders and waits until the page is ready (loaded and drawn).
    bool show(const QString& markdown, bool allowsRemote = false)
    {
        QSignalSpy ready(&view, &MarkdownView::pageReady);
        view.render(markdown, note, allowsRemote);
        return ready.wait(20000);
    }

    QVariant evaluate(const QString& script)
    {
        std::optional<QVariant> result;
        bool done = false;
        [](QPointer<QWebEnginePage> page, QString script, std::optional<QVariant>& result, bool& done) -> QCoro::Task<void> {
            auto task = PageScript::evaluate(page, script, PageScript::programWorld);
            result = co_await task;
            done = true;
        }(view.webView()->page(), script, result, done);
        waitUntil([&] { return done; }, 10000);
        return result.value_or(QVariant());
    }

    // Clicks the element as a person would: the mouse at its centre.
    void click(const QString& selector)
    {
        const QVariantList box = evaluate(QStringLiteral("(() => { const e = document.querySelector(") +
                                          PageScript::literal(selector) +
                                          QStringLiteral("); e.scrollIntoView({block: 'center'}); const r = "
                                                         "e.getBoundingClientRect(); return [r.left + r.width / 2, "
                                                         "r.top + r.height / 2]; })()"))
                                     .toList();
        ASSERT_EQ(box.size(), 2) << selector.toStdString();
        drainEvents(100);
        QWidget* target = view.webView()->focusProxy();
        ASSERT_NE(target, nullptr);
        const QPoint point(int(box[0].toDouble()), int(box[1].toDouble()));
        QTest::mouseClick(target, Qt::LeftButton, {}, point);
        drainEvents(300);
    }
};

TEST(MarkdownView, ShowsTheNotePageFromItsFile)
{
    NoteFixture f;
    ASSERT_TRUE(f.show(QStringLiteral("# Hello\n\nText")));
    EXPECT_TRUE(f.view.isLoaded());
    EXPECT_TRUE(f.view.isBlocking());
    const QString page = f.view.pageFile();
    EXPECT_TRUE(QFileInfo(page).fileName().startsWith(QStringLiteral("Tollin-preview-")));
    EXPECT_TRUE(QFile::exists(page));
    EXPECT_EQ(f.evaluate(QStringLiteral("document.querySelector('h1').id")).toString(), QStringLiteral("hello"));
    EXPECT_EQ(NoteScheme::path(f.view.webView()->url()), page);

    // The same text again: nothing happens.
    QSignalSpy loads(f.view.webView()->page(), &QWebEnginePage::loadStarted);
    QSignalSpy ready(&f.view, &MarkdownView::pageReady);
    f.view.render(QStringLiteral("# Hello\n\nText"), f.note, false);
    drainEvents(500);
    EXPECT_EQ(loads.count(), 0);
    EXPECT_EQ(ready.count(), 0);

    // New text of the same note replaces the article in place.
    f.evaluate(QStringLiteral("window.sameDocument = true"));
    ASSERT_TRUE(f.show(QStringLiteral("# Changed\n\n$x^2$")));
    EXPECT_EQ(loads.count(), 0);
    EXPECT_TRUE(f.evaluate(QStringLiteral("window.sameDocument === true")).toBool());
    EXPECT_EQ(f.evaluate(QStringLiteral("document.querySelector('h1').id")).toString(), QStringLiteral("changed"));
    // The new formula was typeset after the replacement.
    EXPECT_TRUE(f.evaluate(QStringLiteral("!!document.querySelector('.math[data-drawn] .katex')")).toBool());

    // Removing the page deletes its file.
    f.view.removePage();
    EXPECT_FALSE(QFile::exists(page));
}

// A load that ends while another note's page is still being written is not
// that note's page: the view waits for its own.
TEST(MarkdownView, AnEarlierLoadEndingIsNotTheNextNotesPage)
{
    NoteFixture f;
    ASSERT_TRUE(f.show(QStringLiteral("# First")));
    QWebEnginePage* page = f.view.webView()->page();
    QSignalSpy finished(page, &QWebEnginePage::loadFinished);
    QSignalSpy ready(&f.view, &MarkdownView::pageReady);

    // The second page cannot be written while every writer is held, and the
    // first page loads again meanwhile.
    QThreadPool& writers = ThreadPools::pool(ThreadPools::Pool::shared);
    QSemaphore gate;
    QList<QFuture<void>> held;
    for (int i = 0; i < writers.maxThreadCount(); ++i)
        held.append(QtConcurrent::run(&writers, [&gate] { gate.acquire(); }));
    page->triggerAction(QWebEnginePage::Reload);
    f.view.render(QStringLiteral("# Second"), f.vault + QStringLiteral("/Second.md"), false);
    const bool firstEnded = waitUntil([&] { return !finished.isEmpty(); }, 20000);
    drainEvents(300);
    EXPECT_FALSE(f.view.isLoaded());
    EXPECT_EQ(ready.count(), 0);
    gate.release(int(held.size()));
    for (QFuture<void>& future : held)
        future.waitForFinished();
    ASSERT_TRUE(firstEnded);

    ASSERT_TRUE(ready.wait(20000));
    EXPECT_TRUE(f.view.isLoaded());
    EXPECT_EQ(f.evaluate(QStringLiteral("document.querySelector('h1').id")).toString(), QStringLiteral("second"));
}

TEST(MarkdownView, PagesTakeTheProgramsAppearanceAndFollowItsChanges)
{
    // The page's own rules follow the web view's report of the desktop's
    // appearance; the program's setting wins, shown at once when it changes.
    ThemeStore& themes = ThemeStore::shared();
    const AppearanceMode before = themes.appearanceMode();
    themes.setAppearanceMode(AppearanceMode::light);
    NoteFixture f;
    ASSERT_TRUE(f.show(QStringLiteral("# Hello")));
    // A colour's channels as numbers ("rgba(255,255,255,1)" and "… 1.000)" are one).
    const auto channels = [](const QString& css) {
        QList<double> numbers;
        static const QRegularExpression number(QStringLiteral(R"([0-9]+(\.[0-9]+)?)"));
        for (auto it = number.globalMatch(css); it.hasNext();)
            numbers.append(it.next().captured(0).toDouble());
        return numbers;
    };
    const auto background = [&] {
        return channels(f.evaluate(QStringLiteral("getComputedStyle(document.documentElement).getPropertyValue('--bg')")).toString());
    };
    const QList<double> light = channels(Theme::color(ColorToken::background, false).css());
    const QList<double> dark = channels(Theme::color(ColorToken::background, true).css());
    ASSERT_NE(light, dark);
    EXPECT_EQ(background(), light);

    themes.setAppearanceMode(AppearanceMode::dark);
    EXPECT_TRUE(waitUntil([&] { return background() == dark; }, 10000));
    // Another note loads dark from its first paint.
    ASSERT_TRUE(f.show(QStringLiteral("# Other")));
    f.view.render(QStringLiteral("# Third"), f.dir.path() + QStringLiteral("/vault/Third.md"), false);
    QSignalSpy ready(&f.view, &MarkdownView::pageReady);
    ASSERT_TRUE(ready.wait(20000));
    EXPECT_EQ(background(), dark);

    themes.setAppearanceMode(AppearanceMode::light);
    EXPECT_TRUE(waitUntil([&] { return background() == light; }, 10000));
    themes.setAppearanceMode(before);
}

TEST(MarkdownView, LinkBridgeRoutesClicksAndStaysOnThePage)
{
    NoteFixture f;
    QFile other(f.vault + QStringLiteral("/report.pdf"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    QString text = QStringLiteral("- [ ] task one\n\n[wiki](tollin-wiki:My%20note) [bad](tollin-wiki:a%zz) "
                                  "[file](report.pdf#page=2) [web](https://example.org/x) [mail](mailto:a@b.c) "
                                  "[other](ftp://example.org/) [empty](tollin-task:) [letters](tollin-task:12a) "
                                  "[jump](#far-heading) [quote](#it's)\n\n");
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("filler line %1\n\n").arg(i);
    text += QStringLiteral("## Far heading\n");
    ASSERT_TRUE(f.show(text));
    const QUrl pageURL = f.view.webView()->url();

    f.click(QStringLiteral("a.task-box"));
    EXPECT_EQ(f.toggled, QList<qint64>{1});
    f.click(QStringLiteral("a[href='tollin-task:']"));
    f.click(QStringLiteral("a[href='tollin-task:12a']"));
    EXPECT_EQ(f.toggled, QList<qint64>{1});

    f.click(QStringLiteral("a.wiki"));
    f.click(QStringLiteral("a[href='tollin-wiki:a%zz']"));
    EXPECT_EQ(f.wikilinks, (QStringList{QStringLiteral("My note"), QStringLiteral("a%zz")}));

    f.click(QStringLiteral("a.file"));
    EXPECT_EQ(f.opened, QStringList{f.vault + QStringLiteral("/report.pdf")});

    f.click(QStringLiteral("a[href^='https:']"));
    f.click(QStringLiteral("a[href^='mailto:']"));
    f.click(QStringLiteral("a[href^='ftp:']"));
    EXPECT_EQ(f.external, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/x")), QUrl(QStringLiteral("mailto:a@b.c"))}));

    EXPECT_EQ(f.evaluate(QStringLiteral("window.scrollY")).toInt(), 0);
    f.click(QStringLiteral("a[href='#far-heading']"));
    EXPECT_TRUE(waitUntil([&] { return f.evaluate(QStringLiteral("window.scrollY")).toInt() > 100; }, 5000));
    // A quote in the fragment reaches the script as data: nothing breaks, nothing runs.
    f.click(QStringLiteral("a[href=\"#it's\"]"));

    drainEvents(300);
    EXPECT_EQ(f.view.webView()->url(), pageURL);
    EXPECT_TRUE(f.opened.size() == 1);
}

TEST(MarkdownView, RemoteLoadsFollowTheSetting)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            ++connections;
            socket->close();
        }
    });
    const QString note = QStringLiteral("![remote](http://127.0.0.1:%1/picture.png)\n").arg(server.serverPort());

    NoteFixture f;
    ASSERT_TRUE(f.show(note));
    drainEvents(1500);
    EXPECT_EQ(connections, 0);

    ASSERT_TRUE(f.show(note, true));
    EXPECT_FALSE(f.view.isBlocking());
    EXPECT_TRUE(waitUntil([&] { return connections > 0; }, 5000));

    const int before = connections;
    ASSERT_TRUE(f.show(note + QStringLiteral("\nagain"), false));
    EXPECT_TRUE(f.view.isBlocking());
    drainEvents(1500);
    EXPECT_EQ(connections, before);
}

// A new view's first render already follows the setting, and reports what it does.
TEST(MarkdownView, FirstRenderFollowsTheSetting)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            ++connections;
            socket->close();
        }
    });
    const QString note = QStringLiteral("![remote](http://127.0.0.1:%1/picture.png)\n").arg(server.serverPort());

    for (const bool allowsRemote : {true, false}) {
        SCOPED_TRACE(allowsRemote ? "allowed" : "blocked");
        connections = 0;
        NoteFixture f;
        ASSERT_TRUE(f.show(note, allowsRemote));
        EXPECT_EQ(f.view.isBlocking(), !allowsRemote);
        if (allowsRemote) {
            EXPECT_TRUE(waitUntil([&] { return connections > 0; }, 5000));
        } else {
            drainEvents(1500);
            EXPECT_EQ(connections, 0);
        }
    }
}

TEST(MarkdownView, PagesReadOnlyTheirVaultAndTheProgramsResources)
{
    NoteFixture f;
    QTemporaryDir outside;
    const QString secret = outside.path() + QStringLiteral("/secret.txt");
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("secret");
    file.close();
    QFile inside(f.vault + QStringLiteral("/inside.txt"));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();
    ASSERT_TRUE(QFile::link(secret, f.vault + QStringLiteral("/link.txt")));

    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(f.vault + QStringLiteral("/picture.png")));

    ASSERT_TRUE(f.show(QStringLiteral("<iframe src=\"file://%1\"></iframe>\n<img src=\"../../%2\">\n<img id=\"own\" src=\"picture.png\">")
                           .arg(secret, QDir(f.vault).relativeFilePath(secret))));
    // A picture of the vault is read on the pool and drawn from what it read.
    EXPECT_TRUE(waitUntil([&] { return f.evaluate(QStringLiteral("document.getElementById('own').naturalWidth")).toInt() == 3; }));
    EXPECT_TRUE(NoteScheme::isServed(f.view.pageFile()));
    EXPECT_TRUE(NoteScheme::isServed(f.vault + QStringLiteral("/inside.txt")));
    EXPECT_FALSE(NoteScheme::isServed(secret));
    EXPECT_FALSE(NoteScheme::isServed(f.vault + QStringLiteral("/link.txt")));
    EXPECT_FALSE(NoteScheme::isServed(QStringLiteral("/etc/passwd")));

    // Neither the frame nor the picture got the file.
    EXPECT_EQ(f.evaluate(QStringLiteral("document.querySelectorAll('img')[0].naturalWidth")).toInt(), 0);
    EXPECT_EQ(f.view.webView()->url(), NoteScheme::url(f.view.pageFile()));
}

TEST(MarkdownView, DrawsDiagrams)
{
    NoteFixture f;
    ASSERT_TRUE(f.show(QStringLiteral("```mermaid\ngraph TD\n  A --> B\n```\n\n```mermaid\nnot a diagram (\n```\n")));
    const bool drawn = waitUntil([&] { return f.evaluate(QStringLiteral("!!document.querySelector('.diagram svg')")).toBool(); }, 15000);
    if (!PageLibraries::source(QStringLiteral("vask/vask.global.js")))
        GTEST_SKIP() << "the diagram script is not installed";
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(waitUntil([&] {
        return f.evaluate(QStringLiteral("document.querySelector('.diagram-error')?.textContent.startsWith('Diagram: ') === true")).toBool();
    }, 10000));
}

// A print still running when the view goes (the preview closed right after
// Export as PDF) ends as it would have, and its page goes after it.
TEST(MarkdownView, APrintOutlivesItsView)
{
    QTemporaryDir dir;
    auto view = std::make_unique<MarkdownView>([](const QString&) {});
    view->resize(800, 600);
    view->show();
    QSignalSpy ready(view.get(), &MarkdownView::pageReady);
    view->render(QStringLiteral("# Note\n\nText"), dir.path() + QStringLiteral("/Note.md"), false);
    ASSERT_TRUE(ready.wait(20000));

    const QString pdf = dir.path() + QStringLiteral("/Note.pdf");
    std::optional<bool> printed;
    [](MarkdownView& page, QString path, std::optional<bool>& printed) -> QCoro::Task<void> {
        auto printing = page.printToPDF(path);
        printed = co_await printing;
    }(*view, pdf, printed);
    const QPointer<QWebEnginePage> page = view->webView()->page();
    view.reset();
    ASSERT_TRUE(waitUntil([&] { return printed.has_value(); }, 20000));
    EXPECT_TRUE(*printed);
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    QEventLoop loop; // the page goes as the event loop turns
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(page.isNull());
}

} // namespace
