#pragma once

#include "model/window/PreviewFind.h"
#include "support/concurrency/Async.h"
#include "views/notes/MarkdownDisplay.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class NoteRequestBlocker;
class NoteWebPage;
class QWebEngineView;

// Shows a rendered note in a web view: the note page is built and written to
// a temporary file ("Tollin-preview-UUID.html") off the main thread and
// loaded through the note scheme; later text of the same note replaces the article in place. Clicks
// come back through the link bridge: task boxes, wikilinks, anchors of the
// note, local files and web links each go to their action, and the page never
// navigates away from the note. Main thread.
class MarkdownView final : public MarkdownDisplay, public FindablePage {
    Q_OBJECT
public:
    using OpenURL = std::function<void(const QUrl& url)>;

    explicit MarkdownView(OpenFile onOpenFile, QWidget* parent = nullptr);
    ~MarkdownView() override;

    void setOnOpenFile(OpenFile action) override { m_onOpenFile = std::move(action); }
    void setOnWikilink(Wikilink action) override { m_onWikilink = std::move(action); }
    void setOnToggleTask(ToggleTask action) override { m_onToggleTask = std::move(action); }
    void setOnLoaded(std::function<void()> action) override { m_onLoaded = std::move(action); }
    void attachFind(PreviewFind& find) override { find.attach(this, this); }

    // Find in the page: the page's own find highlights and scrolls; the
    // query reaches the page only through it, never inside a script.
    QCoro::Task<bool> findInPage(QString query, bool backwards) override;
    QCoro::Task<std::optional<QString>> visibleText() override;
    QCoro::Task<void> clearSelection() override;
    bool holdsFocus(const QObject* responder, const QObject* window) const override;
    void focusPage() override;
    void edit(Edit edit) override;
    // The live page's markup (read in the program's script world: the DOM is the same).
    QCoro::Task<std::optional<QString>> documentMarkup() override;
    // Prints the page to `path`, scaled to the paper's width with margins of
    // 54 (sides) and 48 (top, bottom) points.
    QCoro::Task<bool> printToPDF(QString path) override;

    // Shows `markdown`, the text of the note at `filePath`. Nothing happens
    // when the same text of the same note is shown already; web loads are
    // allowed only with `allowsRemote`.
    void render(const QString& markdown, const QString& filePath, bool allowsRemote) override;

    void clear() override;

    // Cancels a pending update and deletes the page file.
    void removePage();

    QWebEngineView* webView() const { return m_view; }
    QString pageFile() const { return m_pageFile; }
    bool isLoaded() const { return m_isLoaded; }
    // Whether web loads are refused now; read from the page's request blocker.
    bool isBlocking() const;

    // Where web and mail links go (the desktop's default application); tests replace it.
    static void setOpenExternally(OpenURL open);

signals:
    // A full load finished, or an in-place update was applied; math and
    // diagrams have been drawn after it.
    void pageReady();

private:
    struct Rendered {
        QString markdown;
        QString filePath;
    };

    void switchRules(bool allowsRemote, const Rendered& pair);
    void fullLoad();
    void updateInPlace(const QString& markdown);
    void drawLibraries();
    bool decide(const QUrl& url, bool isLinkClick, bool isMainFrame, bool asNewWindow);
    void scrollToAnchor(const QString& fragment);
    // Lets the page read `folder` (its links followed) in place of the folder granted before.
    void grantFolder(const QString& folder);
    void reloadAfterCrash();
    // The page takes the program's appearance and theme, now and at each change.
    void followAppearance();

    OpenFile m_onOpenFile;
    Wikilink m_onWikilink;
    ToggleTask m_onToggleTask;
    std::function<void()> m_onLoaded;
    std::optional<Rendered> m_rendered;
    QString m_pageFile;
    QString m_grantedFolder;
    bool m_isLoaded = false;
    bool m_loadAwaited = false; // a newer page is being written: an earlier load's end stands for nothing
    Async::Generation m_updates; // an in-place update or a load applies only while no newer one, load or removal came
    // The page file's writes: only the newest request's page is written, one write at a time.
    struct PageWrites;
    std::shared_ptr<PageWrites> m_writes;
    bool m_rulesChosen = false; // the setting has been applied to the request blocker
    int m_themeRevision = -1;   // of the theme the page was written with

    QWebEngineView* m_view = nullptr;
    NoteWebPage* m_page = nullptr;
    // The prints to PDF the page is making: a page that is printing outlives
    // its view until the print has ended (the web engine stops the program
    // when a page goes while it prints).
    std::shared_ptr<int> m_prints = std::make_shared<int>(0);
    NoteRequestBlocker* m_blocker = nullptr;
};
