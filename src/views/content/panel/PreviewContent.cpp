#include "views/content/panel/PreviewContent.h"

#include "model/pane/PaneState.h"
#include "model/window/Dialogs.h"
#include "model/window/PreviewFind.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/folders/Frecency.h"
#include "services/notes/NoteTasks.h"
#include "services/notes/Notes.h"
#include "services/notes/RemoteContent.h"
#include "services/preview/DataFormats.h"
#include "services/themes/Theme.h"
#include "support/Paths.h"
#include "support/concurrency/AfterUpdates.h"
#include "views/content/panel/CSVPreview.h"
#include "views/content/panel/HexPreview.h"
#include "views/content/panel/PreviewFindBar.h"
#include "views/content/panel/RemoteBlockedBar.h"
#include "views/content/panel/TextPreview.h"
#include "views/content/viewers/FileViewers.h"
#include "views/content/viewers/QuickLookPreview.h"
#include "views/controls/indicators/Spinner.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/SymbolImage.h"
#include "views/notes/MarkdownDisplay.h"
#include "views/notes/NoteEditor.h"
#include "views/notes/TextEditorView.h"

#include <QApplication>
#include <QCoroFuture>
#include <QCoroTask>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QtConcurrentRun>
#include <limits>
#include <utility>

namespace {

constexpr int captionLineHeight = 24;

// A small turning arc while the first read runs; it fills the document's place.
constexpr SpinnerLook readSpinner{.diameter = 16, .lineWidth = 2, .color = Theme::textTertiary, .turnMs = 900};

QLabel* tertiaryLabel(const QString& text, double size, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(ControlStyle::font(size));
    ControlStyle::tintText(label, Theme::textTertiary);
    return label;
}

} // namespace

QWidget* placeholder(const QString& text, const QString& symbol, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    column->addStretch(1);
    auto* icon = new QLabel(box);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(SymbolImage::pixmap(symbol, 22, Theme::textTertiary, box->devicePixelRatioF()));
    auto* caption = tertiaryLabel(text, ControlStyle::themeFontSize(), box);
    caption->setAlignment(Qt::AlignCenter);
    caption->setWordWrap(true);
    column->addWidget(icon);
    column->addWidget(caption);
    column->addStretch(1);
    return box;
}

PreviewContent::PreviewContent(WindowState& window, FileItem item, DocumentMode mode, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
    , m_item(std::move(item))
    , m_mode(mode)
    , m_kind(m_item)
{
    m_layout = Layouts::column(this);
    m_poll.setInterval(pollInterval);
    m_poll.setSingleShot(true);
    connect(&m_poll, &QTimer::timeout, this, &PreviewContent::poll);
    // A note shown again with web loads allowed or blocked as the switch and the note's allowance now say.
    const auto renderAgain = [this] {
        if (m_read && m_kind == PreviewKind::markdown && qobject_cast<MarkdownDisplay*>(m_document.data()))
            showDocument();
    };
    connect(&RemoteContent::shared(), &RemoteContent::isAllowedChanged, this, renderAgain);
    connect(&RemoteContent::shared(), &RemoteContent::allowedNotesChanged, this, renderAgain);
    connect(&m_window.previewFind(), &PreviewFind::isShownChanged, this, &PreviewContent::updateOverlays);
    // Queued: whoever changed the mode sets the editor's focus request right after.
    connect(&m_window, &WindowState::documentModeChanged, this, &PreviewContent::modeChanged, Qt::QueuedConnection);
    // A read that takes a while shows a spinner; most are done before it would show.
    m_spinner.setSingleShot(true);
    m_spinner.setInterval(spinnerDelay);
    connect(&m_spinner, &QTimer::timeout, this, [this] {
        if (!m_document)
            setDocument(new Spinner(readSpinner, this));
    });
    begin();
}

void PreviewContent::showItem(FileItem item, DocumentMode mode)
{
    stop();
    m_spinner.stop();
    // The last item's view leaves; a grid or a page stays for the next.
    if (QWidget* view = m_document) {
        if (m_editor && (m_editor == view || view->isAncestorOf(m_editor)))
            m_editor->editor()->saveNow();
        m_layout->removeWidget(view);
        m_document = nullptr;
        if (auto* grid = qobject_cast<CSVPreview*>(view)) {
            disconnect(grid, &CSVPreview::tableShown, this, nullptr);
            keepView(m_grid, grid);
        } else if (auto* page = qobject_cast<MarkdownDisplay*>(view)) {
            page->setOnOpenFile({});
            page->setOnWikilink({});
            page->setOnToggleTask({});
            page->setOnLoaded({});
            page->clear();
            keepView(m_sparePage, page);
        } else {
            // Deleted once the window has drawn the new item: its deletion would hold that back.
            view->hide();
            m_retired.append(view);
        }
    }
    m_editor = nullptr;
    m_splitPage = nullptr;
    m_item = std::move(item);
    m_mode = mode;
    m_kind = PreviewKind(m_item);
    m_read.reset();
    m_readableJSON.reset();
    m_stamp = {};
    m_liveText.reset();
    m_hasShownView = false;
    setCaption({});
    updateOverlays(); // the find bar and the web-load bar go with the page
    if (m_grid)
        m_grid->reset(m_item.url);
    begin();
}

void PreviewContent::begin()
{
    if (m_kind == PreviewKind::markdown || m_kind == PreviewKind::text) {
        startRead();
        m_spinner.start();
        if (isGrid() && m_mode == DocumentMode::preview) {
            // The grid's view is made while the file is read and parsed,
            // unless one is kept from the last grid.
            QTimer::singleShot(0, this, &PreviewContent::prepareGrid);
        }
    } else if (QWidget* viewer = FileViewers::make(m_window, m_item, this)) {
        FileViewers::onContentKind(viewer, this, [this] { emit contentKindFound(); });
        setDocument(viewer);
    } else {
        showQuickLook();
    }
}

QString PreviewContent::contentKind() const
{
    return FileViewers::contentKind(m_document.data());
}

void PreviewContent::setItem(const FileItem& item)
{
    if (item.url != m_item.url)
        return;
    m_item = item;
    FileViewers::update(m_document, item);
}

void PreviewContent::showQuickLook()
{
    auto* preview = qobject_cast<QuickLookPreview*>(m_document.data());
    if (!preview) {
        preview = new QuickLookPreview(this);
        setDocument(preview);
    }
    preview->setURL(m_item.url);
}

PreviewContent::~PreviewContent()
{
    m_reads.supersede();
}

void PreviewContent::stop()
{
    m_reads.supersede();
    m_ticks.supersede();
    m_poll.stop();
}

void PreviewContent::setPollInterval(int milliseconds)
{
    m_poll.setInterval(milliseconds);
}

QString PreviewContent::extension() const
{
    return QFileInfo(m_item.url).suffix().toLower();
}

bool PreviewContent::isGrid() const
{
    const QString ext = extension();
    return m_kind == PreviewKind::text && (ext == u"csv" || ext == u"tsv" || ext == u"tab");
}

void PreviewContent::prepareGrid()
{
    if (isGrid() && !m_grid && !qobject_cast<CSVPreview*>(m_document.data())) {
        m_grid = new CSVPreview(m_item.url, this);
        m_grid->hide();
    }
}

CSVPreview* PreviewContent::gridForShowing()
{
    CSVPreview* grid = m_grid ? m_grid.data() : new CSVPreview(m_item.url, this);
    m_grid = nullptr;
    return grid;
}

template <typename View>
void PreviewContent::keepView(QPointer<View>& kept, View* view)
{
    if (kept && kept != view)
        kept->deleteLater();
    view->hide();
    kept = view;
}

PreviewContent::Loaded PreviewContent::load(const QString& path, bool wantsJSON)
{
    Loaded loaded;
    // The stamp is taken before the read: a change during the read shows on the next poll.
    loaded.stamp = PreviewReading::stamp(path);
    loaded.read = PreviewReading::readText(path);
    if (wantsJSON && loaded.read.text)
        loaded.readableJSON = JSONLayout::readable(*loaded.read.text);
    return loaded;
}

std::optional<QString> PreviewContent::readLines(const QString& path, qint64 limit)
{
    const PreviewReading::Head head = PreviewReading::readHead(path, limit);
    const QByteArrayView bytes(head.bytes);
    if (bytes.first(std::min<qsizetype>(bytes.size(), PreviewReading::binaryProbe)).contains('\0'))
        return std::nullopt;
    const qsizetype feed = bytes.lastIndexOf('\n');
    if (feed < 0)
        return std::nullopt;
    return QString::fromUtf8(bytes.first(feed + 1));
}

void PreviewContent::startRead()
{
    const QString path = m_item.url;
    const QString ext = extension();
    const bool wantsJSON = ext == u"json";
    const Async::Generation::Token token = m_reads.next();
    // A link's size is the link's own, not its file's.
    const bool mayBeLarge = !m_item.size || *m_item.size > gridHeadBytes || m_item.destination != m_item.url;
    if (isGrid() && !m_read && mayBeLarge) {
        // The grid's first rows come from the file's first lines, read and
        // parsed in one task, so the rows show at the first turn of the main
        // thread after. The whole text is read once they are drawn: a reading
        // thread woken beside them may take its turn from the window's thread
        // (as on a machine with few processors) and hold the rows back.
        using Head = std::optional<std::pair<QString, CSVPreview::Parsed>>;
        Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                         [path]() -> Head {
                                             std::optional<QString> lines = readLines(path, gridHeadBytes);
                                             if (!lines)
                                                 return std::nullopt;
                                             CSVPreview::Parsed parsed = CSVPreview::parseText(*lines, path, CSVPreview::Extent::head);
                                             return std::pair{std::move(*lines), std::move(parsed)};
                                         }),
                       this, token, [this, path, wantsJSON, token](const Head& head) {
                           if (!m_read && head) {
                               CSVPreview* grid = gridForShowing();
                               grid->setParsed(head->first, CSVPreview::Extent::head, head->second);
                               setDocument(grid);
                           }
                           AfterUpdates::run(this, [this, path, wantsJSON, token] {
                               if (token.isCurrent())
                                   readWhole(path, wantsJSON, token);
                           });
                       });
        return;
    }
    readWhole(path, wantsJSON, token);
}

void PreviewContent::readWhole(const QString& path, bool wantsJSON, const Async::Generation::Token& token)
{
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                     [path, wantsJSON] { return load(path, wantsJSON); }),
                   this, token, [this](const Loaded& loaded) { assign(loaded); });
}

void PreviewContent::poll()
{
    const QString path = m_item.url;
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                     [path] { return PreviewReading::stamp(path); }),
                   this, m_reads.next(), [this](const PreviewReading::Stamp& stamp) {
                       if (stamp == m_stamp)
                           m_poll.start();
                       else
                           startRead();
                   });
}

void PreviewContent::assign(const Loaded& loaded)
{
    m_stamp = loaded.stamp;
    const bool changed = !m_read || !(*m_read == loaded.read) || m_readableJSON != loaded.readableJSON;
    m_read = loaded.read;
    m_readableJSON = loaded.readableJSON;
    if (changed)
        showDocument();
    m_poll.start();
    emit contentShown();
}

QString PreviewContent::caption(const PreviewReading::Text& read)
{
    if (read.isUnreadable)
        return QStringLiteral("Couldn’t read the file · read-only");
    if (read.isTruncated)
        return QStringLiteral("Showing the first 2 MB · read-only");
    if (!read.isUTF8 && read.text)
        return QStringLiteral("Not UTF-8 text · read-only");
    return {};
}

QString PreviewContent::captionText() const
{
    return !m_caption || m_caption->isHidden() ? QString() : m_caption->text();
}

void PreviewContent::showDocument()
{
    const PreviewReading::Text& read = *m_read;
    if (read.isBinary) {
        if (m_item.category == FileCategory::other) {
            if (auto* hex = qobject_cast<HexPreview*>(m_document.data()))
                hex->setURL(m_item.url);
            else
                setDocument(new HexPreview(m_item.url, this));
        } else {
            showQuickLook();
        }
        setCaption({});
        return;
    }
    const QString text = read.text.value_or(QString());
    if (isEditable() && m_mode != DocumentMode::preview) {
        showEditor(text);
        setCaption({});
        updateOverlays();
        return;
    }
    auto* page = qobject_cast<MarkdownDisplay*>(m_document.data());
    if (m_kind == PreviewKind::markdown && !page) {
        // Without the web engine a note shows as text.
        const bool isNew = !m_sparePage;
        page = makePage();
        if (page) {
            setDocument(page);
            if (isNew)
                showWhenLoaded(page);
        }
    }
    if (m_kind == PreviewKind::markdown && page) {
        page->render(text, m_item.url, RemoteContent::shared().allows(m_item.url));
    } else if (isGrid()) {
        if (auto* grid = qobject_cast<CSVPreview*>(m_document.data())) {
            grid->setText(text);
        } else {
            CSVPreview* made = gridForShowing();
            made->setText(text);
            setDocument(made);
        }
    } else {
        const QString shown = m_readableJSON.value_or(text);
        if (auto* plain = qobject_cast<TextPreview*>(m_document.data()))
            plain->setText(shown, m_item.url);
        else
            setDocument(new TextPreview(shown, m_item.url, this));
    }
    setCaption(caption(read));
    updateOverlays();
}

void PreviewContent::setCaption(const QString& line)
{
    if (!m_caption) {
        if (line.isEmpty())
            return;
        m_caption = tertiaryLabel(QString(), ControlStyle::themeFontSize() - 1, this);
        m_caption->setAlignment(Qt::AlignCenter);
        m_caption->setFixedHeight(captionLineHeight);
        m_layout->addWidget(m_caption);
    }
    m_caption->setText(line);
    m_caption->setVisible(!line.isEmpty());
}

bool PreviewContent::isEditable() const
{
    return m_read && m_read->text && !m_read->isBinary && !m_read->isTruncated && m_read->isUTF8 && !m_read->isUnreadable;
}

void PreviewContent::modeChanged()
{
    const DocumentMode mode = m_window.documentMode();
    if (mode == m_mode || m_readOnly)
        return;
    m_mode = mode;
    if (m_read && (m_kind == PreviewKind::markdown || m_kind == PreviewKind::text))
        showDocument();
}

MarkdownDisplay* PreviewContent::makePage()
{
    MarkdownDisplay* page = m_sparePage;
    m_sparePage = nullptr;
    if (page)
        page->setOnOpenFile([this](const QString& path) { open(m_window, path); });
    else
        page = MarkdownDisplay::create([this](const QString& path) { open(m_window, path); }, this);
    if (page) {
        page->setOnWikilink([this](const QString& name) { followWikilink(name); });
        if (m_readOnly) {
            page->setOnToggleTask({});
        } else {
            page->setOnToggleTask([this](qint64 line) { toggleTask(line); });
            page->attachFind(m_window.previewFind());
        }
    }
    return page;
}

void PreviewContent::showWhenLoaded(MarkdownDisplay* page)
{
    // A new web view starts its page when it is first shown or first loads,
    // and its first drawing lays out a surface of its whole size: hidden
    // while its page loads, it starts on the load and is drawn at a later
    // turn, so the two first uses do not make one long stall. The area
    // shows the background meanwhile, as the empty page would.
    page->hide();
    QPointer<MarkdownDisplay> guarded(page);
    const auto reveal = [this, guarded] {
        if (!guarded || guarded != m_document || !guarded->isHidden())
            return;
        guarded->show();
        placeOverlays();
    };
    page->setOnLoaded([this, reveal] { QTimer::singleShot(0, this, reveal); });
    QTimer::singleShot(pageShowLimit, this, reveal);
}

NoteEditor* PreviewContent::makeEditor(const QString& text)
{
    const TabState::Pane pane = m_window.activeTab()->activePane();
    const bool takeFocus = m_window.focusEditorFor && *m_window.focusEditorFor == m_item.url;
    QStringList recent;
    for (const Frecency::Ranked& ranked : Frecency::shared().ranked()) {
        if (recent.size() == 12)
            break;
        recent.append(ranked.url);
    }
    NoteEditor::Setup setup{
        .fileURL = m_item.url,
        .diskText = text,
        .isMarkdown = m_kind == PreviewKind::markdown,
        .here = pane->url(),
        .visited = pane->recentFolders().mid(0, 10),
        .recent = recent,
        .onTextChange =
            [this](const QString& live) {
                m_liveText = live;
                if (m_splitPage)
                    m_splitPage->render(live, m_item.url, RemoteContent::shared().allows(m_item.url));
            },
        .onEscape = [this] { m_window.setListFocusRequest(m_window.listFocusRequest() + 1); },
        .takeFocus = takeFocus,
        .line = takeFocus ? m_window.editorLine : std::nullopt,
        .undoManager = m_window.undoManager,
    };
    if (takeFocus) {
        // A focus request is used once.
        m_window.focusEditorFor.reset();
        m_window.editorLine.reset();
    }
    return new NoteEditor(std::move(setup), nullptr);
}

void PreviewContent::showEditor(const QString& text)
{
    const bool split = m_kind == PreviewKind::markdown && m_mode == DocumentMode::split;
    const bool isSplitShown = m_editor && m_splitPage && m_editor->parentWidget() == m_document;
    const bool isEditorShown = m_editor && m_editor == m_document;
    if ((split && isSplitShown) || (!split && isEditorShown)) {
        m_editor->setDiskText(text);
        if (m_splitPage)
            m_splitPage->render(m_liveText.value_or(text), m_item.url, RemoteContent::shared().allows(m_item.url));
        return;
    }
    // The new view starts from what the file holds: the old editor's text,
    // whose save is on its way (the new editor's own saves follow it).
    QString start = text;
    if (m_editor) {
        m_editor->editor()->saveNow();
        start = m_editor->editor()->text();
    }
    NoteEditor* editor = makeEditor(start);
    if (!split) {
        m_splitPage = nullptr;
        m_editor = editor;
        editor->setParent(this);
        setDocument(editor);
        return;
    }
    auto* row = new QWidget(this);
    auto* layout = Layouts::row(row);
    editor->setParent(row);
    layout->addWidget(editor, 1);
    auto* rule = new QFrame(row);
    rule->setFixedWidth(1);
    rule->setAutoFillBackground(true);
    QPalette palette = rule->palette();
    palette.setColor(QPalette::Window, Theme::border);
    rule->setPalette(palette);
    layout->addWidget(rule);
    MarkdownDisplay* page = makePage();
    if (page) {
        page->setParent(row);
        layout->addWidget(page, 1);
        page->render(m_liveText.value_or(text), m_item.url, RemoteContent::shared().allows(m_item.url));
    }
    m_editor = editor;
    m_splitPage = page;
    setDocument(row);
}

void PreviewContent::setDocument(QWidget* view)
{
    if (m_editor && m_document && (m_editor == m_document || m_document->isAncestorOf(m_editor)))
        m_editor->editor()->saveNow();
    if (m_document) {
        m_layout->removeWidget(m_document);
        m_document->deleteLater();
        m_document->hide();
    }
    m_document = view;
    m_layout->insertWidget(0, view, 1);
    view->show();
    if (auto* grid = qobject_cast<CSVPreview*>(view)) {
        // A grid shows when its rows do.
        if (grid->table())
            noteViewShown();
        else if (!m_hasShownView)
            connect(grid, &CSVPreview::tableShown, this, &PreviewContent::noteViewShown, Qt::SingleShotConnection);
    } else if (!qobject_cast<Spinner*>(view)) {
        noteViewShown();
    }
}

void PreviewContent::noteViewShown()
{
    if (m_hasShownView)
        return;
    m_hasShownView = true;
    if (!m_retired.isEmpty()) {
        // After the drawing the panel asks for on this signal.
        AfterUpdates::run(this, [this] {
            for (const QPointer<QWidget>& view : std::exchange(m_retired, {}))
                delete view.data();
        });
    }
    emit viewShown();
}

void PreviewContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

void PreviewContent::updateOverlays()
{
    const bool isPage = qobject_cast<MarkdownDisplay*>(m_document.data()) != nullptr;
    if (isPage && !m_readOnly && m_window.previewFind().isShown()) {
        if (!m_findBar) {
            m_findBar = new PreviewFindBar(m_window.previewFind(), this);
            m_findBar->show();
        }
    } else if (m_findBar) {
        m_findBar->hide();
        m_findBar->deleteLater(); // its pending search goes with it
        m_findBar = nullptr;
    }
    const QString text = m_read && m_read->text ? *m_read->text : QString();
    const bool blocked = isPage && !RemoteContent::shared().allows(m_item.url) && refersToWebImages(text);
    if (blocked && !m_remoteBar) {
        m_remoteBar = new RemoteBlockedBar(m_item.url, this);
        m_remoteBar->show();
    } else if (!blocked && m_remoteBar) {
        m_remoteBar->hide();
        m_remoteBar->deleteLater();
        m_remoteBar = nullptr;
    }
    placeOverlays();
}

void PreviewContent::placeOverlays()
{
    const QRect page = m_document ? m_document->geometry() : rect();
    if (m_findBar) {
        const QSize size = m_findBar->sizeHint().boundedTo(page.size());
        m_findBar->setGeometry(QRect(QPoint(page.right() + 1 - size.width(), page.top()), size));
        m_findBar->raise();
    }
    if (m_remoteBar) {
        const QSize size = m_remoteBar->sizeHint().boundedTo(page.size());
        m_remoteBar->setGeometry(QRect(QPoint(page.left() + (page.width() - size.width()) / 2, page.bottom() + 1 - size.height()), size));
        m_remoteBar->raise();
    }
}

bool PreviewContent::refersToWebImages(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(!\[[^\]]*\]\(\s*<?https?://|(src|href)\s*=\s*["']https?://|\]:\s*https?://\S+\.(png|jpe?g|gif|svg|webp))"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

void PreviewContent::open(WindowState& window, const QString& path)
{
    // Whether the file is there is asked on the pool.
    const QString target = Paths::normalized(path);
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                     [target] { return QFileInfo::exists(target); }),
                   &window, [&window, target](bool exists) {
                       if (exists)
                           window.reveal(target);
                       else
                           QApplication::beep();
                   });
}

void PreviewContent::toggleTask(qint64 line)
{
    if (!m_read || !m_read->text || line < 1 || line > std::numeric_limits<int>::max())
        return;
    // Beside the editor the page shows the editor's text: its edits reach the
    // file first, and the line ticked is the one the user sees.
    if (m_editor) {
        TextEditorView* editor = m_editor->editor();
        editor->saveNow();
        editor->afterSaves(this, [this, line, url = m_item.url](bool saved) {
            // A save that failed said so; the item may have changed meanwhile.
            if (saved && m_item.url == url)
                tick(line);
        });
        return;
    }
    tick(line);
}

void PreviewContent::tick(qint64 line)
{
    if (!m_read || !m_read->text)
        return;
    const QString& seen = m_splitPage && m_liveText ? *m_liveText : *m_read->text;
    // The task shown on that line; the file's line must still hold it.
    const QStringList lines = seen.split(u'\n');
    if (line > lines.size())
        return;
    QString shown = lines[line - 1];
    if (shown.endsWith(u'\r'))
        shown.chop(1);
    const QRegularExpressionMatch task = NoteParser::taskPattern().match(shown);
    if (!task.hasMatch())
        return;
    // The file is read and written on the pool; the answer counts only for the item it was asked for.
    Async::run(ThreadPools::Pool::fileSystemWaits, this, m_ticks.next(),
               [url = m_item.url, line, text = task.captured(2)] {
                   return NoteParser::toggleTask(url, int(line), QDate::currentDate(), text);
               },
               [this](const std::expected<std::optional<QString>, Error>& ticked) {
                   if (!ticked) {
                       Dialogs::tell(QStringLiteral("Couldn't tick the task"), ticked.error().message,
                                     QStringLiteral("exclamationmark.triangle"));
                       return;
                   }
                   if (!*ticked) {
                       // The file no longer holds the task shown there: show what it holds now.
                       startRead();
                       return;
                   }
                   if (!m_read)
                       return;
                   m_read->text = **ticked;
                   m_liveText.reset();
                   showDocument();
               });
}

void PreviewContent::followWikilink(const QString& name)
{
    [](QPointer<WindowState> window, QString name, QString from) -> QCoro::Task<void> {
        auto resolving = Notes::resolve(name, from);
        const std::optional<QString> found = co_await resolving;
        if (!window)
            co_return;
        if (found) {
            open(*window, *found);
            co_return;
        }
        // The new note is made on the pool.
        auto creating = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                          [name, from] { return Notes::create(name, from); });
        co_await creating;
        const std::optional<QString> created = creating.result();
        if (!created || !window)
            co_return;
        if (window->documentMode() != DocumentMode::edit)
            window->setDocumentMode(DocumentMode::edit);
        window->focusEditorFor = *created;
        open(*window, *created);
    }(&m_window, name, m_item.url);
}
