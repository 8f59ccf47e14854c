#include "views/content/panel/PreviewPanel.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "support/concurrency/ThreadPools.h"
#include "views/content/panel/CSVPreview.h"
#include "views/content/panel/HexPreview.h"
#include "views/content/panel/ModeSwitch.h"
#include "views/content/panel/PreviewContent.h"
#include "views/content/panel/TextPreview.h"
#include "views/content/viewers/FolderPreview.h"
#include "views/content/viewers/QuickLookPreview.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/fields/TextFindBar.h"
#include "views/notes/MarkdownView.h"
#include "views/notes/NoteEditor.h"
#include "views/notes/TextEditorView.h"

#include "../../controls/ControlTestSupport.h"
#include "EventLoop.h"
#include "FakeLauncher.h"
#include "PaneTestSupport.h"
#include "QtPrinters.h"
#include "TreeBuilder.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QListView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

FileItem fileItem(const QString& path)
{
    return FileItem(path);
}

// A font collection holding the one font `font`, its table offsets moved to where it now stands.
QByteArray collectionOf(QByteArray font)
{
    QByteArray out("ttcf\x00\x01\x00\x00\x00\x00\x00\x01\x00\x00\x00\x10", 16);
    const quint16 tables = qFromBigEndian<quint16>(font.constData() + 4);
    for (quint16 t = 0; t < tables; ++t) {
        char* offset = font.data() + 12 + 16 * t + 8;
        qToBigEndian<quint32>(qFromBigEndian<quint32>(offset) + 16, offset);
    }
    return out + font;
}

} // namespace

class PreviewPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loaded(*pane()));
        panel = std::make_unique<PreviewPanel>(window);
        panel->resize(460, 600);
        panel->show();
    }
    TabState::Pane pane() const { return window.activeTab()->activePane(); }
    void select(const QString& name)
    {
        const QString url = tree.path(name);
        pane()->setSelection({url});
        pane()->setCursor(url);
    }

    TempTree tree{QStringLiteral("Docs/\nDocs/a.txt = alpha\nDocs/b.swift = let b = 1\nDocs/note.md = # Title\nDocs/sub/\n")};
    WindowState window{tree.path(QStringLiteral("Docs"))};
    FakeLauncher launcher;
    std::unique_ptr<PreviewPanel> panel;
};

TEST_F(PreviewPanelTest, FollowsTheCursorAndShowsEachItemAnew)
{
    // Nothing previewed: the title "Preview", no open button, the empty state.
    EXPECT_EQ(panel->titleLabel()->text(), QStringLiteral("Preview"));
    EXPECT_FALSE(panel->openButton()->isVisible());
    EXPECT_TRUE(panel->expandButton()->isVisible());
    EXPECT_EQ(panel->content(), nullptr);

    select(QStringLiteral("Docs/a.txt"));
    ASSERT_TRUE(panel->shownItem());
    EXPECT_EQ(panel->titleLabel()->text(), QStringLiteral("a.txt"));
    EXPECT_TRUE(panel->caption().contains(QStringLiteral(" · 5 bytes · ")));
    // Where the header is narrow the caption ends in an ellipsis, whole in its tooltip.
    const int wide = panel->width();
    panel->resize(360, panel->height());
    EXPECT_TRUE(waitUntil([&] { return panel->captionLabel()->text().endsWith(QChar(0x2026)); }));
    EXPECT_EQ(panel->captionLabel()->toolTip(), panel->caption());
    panel->resize(wide, panel->height());
    EXPECT_TRUE(panel->openButton()->isVisible());
    PreviewContent* first = panel->content();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(waitUntil([&] {
        auto* text = qobject_cast<TextPreview*>(first->documentView());
        return text && text->textView()->toPlainText() == QStringLiteral("alpha");
    }));

    // The same url again (the cursor moves onto it anew) keeps the previewer.
    pane()->setCursor(tree.path(QStringLiteral("Docs/a.txt")));
    EXPECT_EQ(panel->content(), first);

    // Another item shows as in a previewer made anew: the last item's view
    // leaves at once and is deleted once the new one is drawn.
    const QPointer<QWidget> lastView(first->documentView());
    select(QStringLiteral("Docs/sub"));
    ASSERT_EQ(panel->content()->item().url, tree.path(QStringLiteral("Docs/sub")));
    EXPECT_TRUE(lastView && lastView->isHidden());
    EXPECT_TRUE(waitUntil([&] { return lastView.isNull(); }));
    EXPECT_FALSE(panel->caption().contains(QStringLiteral("bytes"))); // a folder has no size
    EXPECT_TRUE(qobject_cast<FolderPreview*>(panel->content()->documentView()));
    EXPECT_FALSE(panel->modeSwitch()->isVisible());

    // Several selected with the cursor outside: nothing previewed.
    pane()->setSelection({tree.path(QStringLiteral("Docs/a.txt")), tree.path(QStringLiteral("Docs/b.swift"))});
    pane()->setCursor(tree.path(QStringLiteral("Docs/note.md")));
    EXPECT_FALSE(panel->shownItem());
    EXPECT_EQ(panel->content(), nullptr);

    // A hidden panel keeps no previewer; showing it again previews the item.
    select(QStringLiteral("Docs/note.md"));
    panel->hide();
    EXPECT_EQ(panel->content(), nullptr);
    panel->show();
    ASSERT_NE(panel->content(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<MarkdownView*>(panel->content()->documentView()); }));

    QTest::mouseClick(panel->openButton(), Qt::LeftButton);
    EXPECT_EQ(launcher.opened, QStringList{tree.path(QStringLiteral("Docs/note.md"))});
}

TEST_F(PreviewPanelTest, ExpandCloseEscapeAndModes)
{
    window.setShowPreview(true);
    QTest::keyClick(panel.get(), Qt::Key_Escape); // not expanded: nothing
    EXPECT_FALSE(window.previewExpanded());
    QTest::mouseClick(panel->expandButton(), Qt::LeftButton);
    EXPECT_TRUE(window.previewExpanded());
    EXPECT_EQ(panel->expandButton()->title(), QStringLiteral("Show Files (Ctrl+Alt+Return)"));
    QTest::keyClick(panel.get(), Qt::Key_Escape);
    EXPECT_FALSE(window.previewExpanded());

    window.setPreviewExpanded(true);
    QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(window.previewExpanded());
    EXPECT_FALSE(window.showPreview());

    // Choosing the mode the window has already notifies nothing, yet still sets or clears the focus request.
    select(QStringLiteral("Docs/note.md"));
    int notified = 0;
    QObject::connect(&window, &WindowState::documentModeChanged, [&] { ++notified; });
    panel->setMode(DocumentMode::preview);
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(window.focusEditorFor);
    panel->setMode(DocumentMode::split);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(window.focusEditorFor, tree.path(QStringLiteral("Docs/note.md")));
    panel->setMode(DocumentMode::split);
    EXPECT_EQ(notified, 1);
    panel->setMode(DocumentMode::preview);
    EXPECT_FALSE(window.focusEditorFor);
}

TEST_F(PreviewPanelTest, TheNameTakesTheHeadersRoomAndTheButtonsKeepTheirPlaces)
{
    ASSERT_TRUE(writeBytes(tree.path(QStringLiteral("Docs/notes.md")), "# N"));
    ASSERT_TRUE(writeBytes(tree.path(QStringLiteral("Docs/sample.cpp")), "int x;"));
    pane()->load({}, false);
    ASSERT_TRUE(loaded(*pane()));
    panel->resize(560, 600);
    const auto at = [this](const QWidget* widget, QPoint point = {}) { return widget->mapTo(panel.get(), point); };
    std::optional<QPoint> open, close, edit;
    // From a note to a plain file and back, by way of a folder: every time the
    // whole name where it fits, the buttons and the switch's segments in one place.
    for (const char* name : {"Docs/notes.md", "Docs/sample.cpp", "Docs/sub", "Docs/notes.md", "Docs/sample.cpp"}) {
        select(QString::fromLatin1(name));
        drainEvents(50);
        const QString shown = panel->shownItem()->name;
        EXPECT_EQ(panel->titleLabel()->text(), shown);
        EXPECT_EQ(at(panel->openButton()), open.value_or(at(panel->openButton()))) << name;
        EXPECT_EQ(at(panel->closeButton()), close.value_or(at(panel->closeButton()))) << name;
        open = at(panel->openButton());
        close = at(panel->closeButton());
        if (panel->modeSwitch()->isVisible()) {
            const QPoint segment = at(panel->modeSwitch(), panel->modeSwitch()->segmentRect(DocumentMode::edit).topLeft());
            EXPECT_EQ(segment, edit.value_or(segment)) << name;
            edit = segment;
        }
    }
    // A name that does not fit is cut in its middle, to the width it has, and whole again when there is room.
    ASSERT_TRUE(writeBytes(tree.path(QStringLiteral("Docs/a-rather-long-name-for-a-plain-text-file.txt")), "x"));
    pane()->load({}, false);
    ASSERT_TRUE(loaded(*pane()));
    select(QStringLiteral("Docs/a-rather-long-name-for-a-plain-text-file.txt"));
    drainEvents(50);
    const QString cut = panel->titleLabel()->text();
    EXPECT_TRUE(cut.startsWith(QStringLiteral("a-rather")) && cut.endsWith(QStringLiteral(".txt")) && cut.contains(QChar(0x2026)))
        << cut.toStdString();
    EXPECT_LE(panel->titleLabel()->fontMetrics().horizontalAdvance(cut), panel->titleLabel()->width());
    panel->resize(1200, 600);
    drainEvents(50);
    EXPECT_EQ(panel->titleLabel()->text(), QStringLiteral("a-rather-long-name-for-a-plain-text-file.txt"));
}

TEST_F(PreviewPanelTest, TheCaptionGainsTheMediaSummaryWhenTheDetailsArrive)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(tree.path(QStringLiteral("Docs/pic.png"))));
    pane()->load({}, false);
    ASSERT_TRUE(loaded(*pane()));
    select(QStringLiteral("Docs/pic.png"));
    ASSERT_TRUE(panel->shownItem());
    // Kind, size, then the pixel size between the size and the date once read.
    ASSERT_TRUE(waitUntil([&] { return panel->caption().contains(QStringLiteral(" · 40 × 30 · ")); }));
    const QStringList parts = panel->caption().split(QStringLiteral(" · "));
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts.at(2), QStringLiteral("40 × 30"));
    EXPECT_TRUE(parts.at(1).contains(QStringLiteral("bytes")) || parts.at(1).contains(QStringLiteral("KB")));

    // A text file has no media summary.
    select(QStringLiteral("Docs/a.txt"));
    EXPECT_EQ(panel->caption().split(QStringLiteral(" · ")).size(), 3);
}

TEST_F(PreviewPanelTest, AFontFileIsNamedAFontWhateverItsExtensionsTypeSays)
{
    QFile font(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (!font.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "DejaVu Sans is needed";
    const QByteArray single = font.readAll();
    // *.otc and *.otf are OpenDocument templates to the MIME database.
    ASSERT_TRUE(writeBytes(tree.path(QStringLiteral("Docs/Family.otc")), collectionOf(single)));
    ASSERT_TRUE(writeBytes(tree.path(QStringLiteral("Docs/Outlines.otf")), single));
    ASSERT_TRUE(writeBytes(tree.path(QStringLiteral("Docs/Fake.otf")), "not a font at all"));
    pane()->load({}, false);
    ASSERT_TRUE(loaded(*pane()));
    panel->resize(700, 600); // room for the captions' kinds in the header
    for (const auto& [name, kind] : {std::pair{"Docs/Family.otc", "Font collection"},
                                     std::pair{"Docs/Outlines.otf", "TrueType font"}}) {
        SCOPED_TRACE(name);
        select(QString::fromLatin1(name));
        ASSERT_TRUE(panel->shownItem());
        EXPECT_NE(panel->shownItem()->kind, QString::fromLatin1(kind));
        ASSERT_TRUE(waitUntil([&] { return panel->caption().startsWith(QString::fromLatin1(kind) + QStringLiteral(" · ")); }));
        EXPECT_TRUE(panel->captionLabel()->text().startsWith(QString::fromLatin1(kind)));
    }
    // The next file's caption names its own kind, not the font's.
    select(QStringLiteral("Docs/a.txt"));
    drainEvents();
    EXPECT_TRUE(panel->captionLabel()->text().startsWith(panel->shownItem()->kind + QStringLiteral(" · ")))
        << panel->captionLabel()->text().toStdString();

    // A file the viewer cannot read as a font keeps its declared kind.
    select(QStringLiteral("Docs/Fake.otf"));
    const QString declared = panel->shownItem()->kind;
    EXPECT_FALSE(declared.isEmpty());
    drainEvents(300);
    EXPECT_TRUE(panel->caption().startsWith(declared + QStringLiteral(" · ")));
}

TEST_F(PreviewPanelTest, TheCaptionCanBeSelectedWhileTheMouseIsOverIt)
{
    select(QStringLiteral("Docs/a.txt"));
    QLabel* caption = panel->captionLabel();
    EXPECT_FALSE(caption->textInteractionFlags() & Qt::TextSelectableByMouse);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(caption, &enter);
    EXPECT_TRUE(caption->textInteractionFlags() & Qt::TextSelectableByMouse);
    // Leaving with a selection keeps it selectable (and selected).
    caption->setSelection(0, 4);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(caption, &leave);
    EXPECT_TRUE(caption->hasSelectedText());
    caption->setSelection(0, 0);
    QApplication::sendEvent(caption, &enter);
    QApplication::sendEvent(caption, &leave);
    EXPECT_FALSE(caption->textInteractionFlags() & Qt::TextSelectableByMouse);
}

// Records, for each widget of the panel drawn, whether its previewer showed
// its first view then, and whether the window's wait for it was still running.
TEST_F(PreviewPanelTest, AFifoIsShownForWhatItIsAndTheWindowGoesOn)
{
    const auto lists = [&](const QString& name) {
        return std::any_of(pane()->items().cbegin(), pane()->items().cend(), [&](const FileItem& item) { return item.name == name; });
    };
    const QString pipe = tree.path(QStringLiteral("Docs/pipe.md"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(waitUntil([&] { return lists(QStringLiteral("pipe.md")); }));

    // More times than the background pools have threads: a read that waited
    // on the FIFO would hold one each time.
    for (int round = 0; round < QThread::idealThreadCount() + 2; ++round) {
        select(QStringLiteral("Docs/pipe.md"));
        ASSERT_TRUE(waitUntil([&] { return panel->content() && qobject_cast<QuickLookPreview*>(panel->content()->documentView()); }));
        EXPECT_TRUE(panel->caption().startsWith(QStringLiteral("Named pipe"))) << panel->caption().toStdString();
        select(QStringLiteral("Docs/a.txt"));
        ASSERT_TRUE(waitUntil([&] {
            auto* text = panel->content() ? qobject_cast<TextPreview*>(panel->content()->documentView()) : nullptr;
            return text && text->textView()->toPlainText() == QStringLiteral("alpha");
        }));
    }
    // The pane still notices new files, and the window still draws.
    ASSERT_TRUE(writeBytes(tree.path(QStringLiteral("Docs/new.txt")), "new"));
    EXPECT_TRUE(waitUntil([&] { return lists(QStringLiteral("new.txt")); }));
    EXPECT_FALSE(panel->grab().isNull());
}

class PanelPaints final : public QObject {
public:
    explicit PanelPaints(PreviewPanel& panel) : m_panel(panel)
    {
        qApp->installEventFilter(this);
        m_clock.start();
    }
    ~PanelPaints() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && (widget == &m_panel || m_panel.isAncestorOf(widget))) {
            shown.append(m_panel.content() && m_panel.content()->hasShownView());
            withinWait.append(m_clock.elapsed() < PreviewPanel::firstViewWait);
        }
        return false;
    }
    QList<bool> shown;
    QList<bool> withinWait;

private:
    PreviewPanel& m_panel;
    QElapsedTimer m_clock;
};

TEST(PreviewPanelPaintTest, TheNextItemIsDrawnOnceWithItsView)
{
    TempTree tree{QStringLiteral("P/\nP/a.txt = words\nP/b.csv\nP/c.txt = more words\n")};
    QByteArray csv = "id,name\n";
    for (int i = 0; i < 30'000; ++i)
        csv += QByteArray::number(i) + ",name\n";
    ASSERT_TRUE(writeBytes(tree.path(QStringLiteral("P/b.csv")), csv));
    WindowState window{tree.path(QStringLiteral("P"))};
    const TabState::Pane pane = window.activeTab()->activePane();
    ASSERT_TRUE(loaded(*pane));
    // Inside a window, as in the program.
    QWidget host;
    auto* panel = new PreviewPanel(window, &host);
    panel->setGeometry(0, 0, 460, 600);
    host.resize(460, 600);
    host.show();
    const auto select = [&](const QString& name) {
        pane->setSelection({tree.path(name)});
        pane->setCursor(tree.path(name));
    };
    select(QStringLiteral("P/a.txt"));
    ASSERT_TRUE(waitUntil([&] { return panel->content()->hasShownView(); }));
    drainEvents();

    for (const QString& name : {QStringLiteral("P/b.csv"), QStringLiteral("P/c.txt")}) {
        SCOPED_TRACE(name.toStdString());
        PanelPaints paints(*panel);
        select(name);
        ASSERT_FALSE(panel->content()->hasShownView()); // the file is still being read
        ASSERT_TRUE(waitUntil([&] { return !paints.shown.isEmpty(); }));
        drainEvents();
        // Never drawn with the spinner while the window waits for the view
        // (a read slower than the wait may show it after).
        for (qsizetype i = 0; i < paints.shown.size(); ++i)
            EXPECT_TRUE(paints.shown.at(i) || !paints.withinWait.at(i)) << i;
    }
}

TEST(PreviewPanelGridTest, TheNextCSVShowsInTheLastGridWithItsOwnRowsOnly)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TempTree tree{QStringLiteral("G/\nG/a.csv\nG/b.tsv\nG/c.txt = words\n")};
    // a.csv is large: its rows and count are still under way when the cursor moves on.
    QByteArray large = "id,name\n";
    for (int i = 0; i < 150'000; ++i)
        large += QByteArray::number(i) + ",n\n";
    ASSERT_TRUE(writeBytes(tree.path(QStringLiteral("G/a.csv")), large));
    ASSERT_TRUE(writeBytes(tree.path(QStringLiteral("G/b.tsv")), "x\ty\n1\t2\n"));
    WindowState window{tree.path(QStringLiteral("G"))};
    const TabState::Pane pane = window.activeTab()->activePane();
    ASSERT_TRUE(loaded(*pane));
    PreviewPanel panel(window);
    panel.resize(460, 600);
    panel.show();
    const auto select = [&](const QString& name) {
        pane->setSelection({tree.path(name)});
        pane->setCursor(tree.path(name));
    };
    const auto grid = [&] { return panel.content() ? qobject_cast<CSVPreview*>(panel.content()->documentView()) : nullptr; };

    select(QStringLiteral("G/a.csv"));
    ASSERT_TRUE(waitUntil([&] { return grid() && grid()->table(); }));
    const QPointer<CSVPreview> first = grid();
    first->tableView()->selectAll();
    first->tableView()->verticalScrollBar()->setValue(40);
    select(QStringLiteral("G/c.txt"));
    ASSERT_TRUE(waitUntil([&] { return panel.content()->read().has_value(); }));
    select(QStringLiteral("G/b.tsv"));
    ASSERT_TRUE(waitUntil([&] { return grid() && grid()->isCounted(); }));
    EXPECT_EQ(grid(), first.data()); // the same grid, shown again

    // Once every parse and count of a.csv has ended, the grid still shows b.tsv alone.
    ThreadPools::pool(ThreadPools::Pool::shared).waitForDone();
    drainEvents();
    ASSERT_EQ(grid(), first.data());
    EXPECT_EQ(first->table()->header, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(first->tableView()->model()->rowCount(), 1);
    EXPECT_EQ(first->captionText(), QStringLiteral("1 row · 2 columns"));
    EXPECT_EQ(first->tableView()->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(first->tableView()->selectionModel()->hasSelection());
    QLocale::setDefault(QLocale::c());
}

TEST(ModeSwitchTest, ReportsEveryClickAndHighlightsTheSelection)
{
    QList<DocumentMode> chosen;
    ModeSwitch control({DocumentMode::preview, DocumentMode::edit}, DocumentMode::edit,
                       [&](DocumentMode mode) { chosen.append(mode); });
    control.resize(control.sizeHint());
    control.show();
    EXPECT_TRUE(control.segmentRect(DocumentMode::split).isNull());
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.segmentRect(DocumentMode::edit).center());
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.segmentRect(DocumentMode::preview).center());
    EXPECT_EQ(chosen, (QList<DocumentMode>{DocumentMode::edit, DocumentMode::preview}));
    EXPECT_EQ(ModeSwitch::help(DocumentMode::edit), QStringLiteral("Edit (Ctrl+E)"));
    EXPECT_EQ(ModeSwitch::label(DocumentMode::split), QStringLiteral("Split"));
}

class PreviewContentTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = tree.path(name);
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }
    std::unique_ptr<PreviewContent> show(const QString& path, DocumentMode mode = DocumentMode::preview)
    {
        auto content = std::make_unique<PreviewContent>(window, fileItem(path), mode);
        content->resize(400, 400);
        content->show();
        const bool reads = content->kind() == PreviewKind::text || content->kind() == PreviewKind::markdown;
        EXPECT_TRUE(!reads || waitUntil([&] { return content->read().has_value(); }));
        return content;
    }

    TempTree tree{QStringLiteral("F/\n")};
    WindowState window{tree.path(QStringLiteral("F"))};
};

TEST_F(PreviewContentTest, ChoosesTheDocumentViewByKindExtensionAndBytes)
{
    const QByteArray minified = "{\"name\":\"" + QByteArray(600, 'x') + "\",\"list\":[1,2]}";
    // A note whose zero byte is the last of the 8,192 the binary test looks at, and one just after them.
    const QByteArray note = "# Note\n" + QByteArray(8'192 - 7, 'a');
    const QByteArray early = QByteArray(note).replace(8'191, 1, QByteArray(1, '\0'));
    const QByteArray late = note + QByteArray(1, '\0') + "after\n";
    const struct {
        const char* name;
        QByteArray bytes;
        const char* view;
        const char* caption;
        DocumentMode mode = DocumentMode::preview;
    } cases[] = {
        {"main.swift", "let a = 1\n", "TextPreview", ""},
        {"Table.CSV", "a,b\n1,2\n", "CSVPreview", ""},
        {"list.tab", "a\tb\n", "CSVPreview", ""},
        {"long.json", minified, "TextPreview", ""},
        {"broken.json", "{\"a\": " + QByteArray(600, '1'), "TextPreview", ""},
        {"blob", QByteArray("\x7f" "ELF\0\0", 6), "HexPreview", ""},      // binary, category other
        {"binary.txt", QByteArray("ab\0cd", 5), "QuickLookPreview", ""},   // binary, category text
        {"latin.txt", "caf\xe9", "TextPreview", "Not UTF-8 text · read-only"},
        {"big.log", QByteArray(99, 'a').append('\n').repeated(20'001), "TextPreview", "Showing the first 2 MB · read-only"},
        {"empty.txt", "", "TextPreview", ""},
        {"note.md", "# Hi", "MarkdownView", ""},
        {"photo.png", "not read", "ImagePreview", ""},                   // the image viewer
        {"song.wav", "RIFF", "QuickLookPreview", ""},                   // category audio: the desktop previewer
        {"early.md", early, "QuickLookPreview", ""},                    // a binary note: its card in every mode
        {"early.md", early, "QuickLookPreview", "", DocumentMode::edit},
        {"early.md", early, "QuickLookPreview", "", DocumentMode::split},
        {"first.md", QByteArray(1, '\0') + "# Note\n", "QuickLookPreview", "", DocumentMode::edit},
        {"early.mdown", QByteArray("# Hi\0", 5), "HexPreview", "", DocumentMode::edit}, // category other
        {"late.md", late, "MarkdownView", ""},                           // a later zero byte is text
        {"late.md", late, "NoteEditor", "", DocumentMode::edit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ModeSwitch::label(c.mode).toStdString());
        const QString name = QString::fromUtf8(c.name);
        auto content = show(write(name, c.bytes), c.mode);
        ASSERT_TRUE(content->documentView()) << c.name;
        EXPECT_STREQ(content->documentView()->metaObject()->className(), c.view) << c.name;
        EXPECT_EQ(content->captionText(), QString::fromUtf8(c.caption)) << c.name;
        if (auto* quickLook = qobject_cast<QuickLookPreview*>(content->documentView())) {
            // Something shown once its renderer is chosen (on the pool): for a binary file its card.
            ASSERT_TRUE(waitUntil([&] { return !quickLook->isChoosing(); })) << c.name;
            ASSERT_TRUE(quickLook->contentView()) << c.name;
            EXPECT_TRUE(quickLook->contentView()->isVisible()) << c.name;
            if (content->read() && content->read()->isBinary) {
                EXPECT_EQ(quickLook->shownRenderer(), QuickLookPreview::Renderer::card) << c.name;
            }
        }
        if (auto* editor = qobject_cast<NoteEditor*>(content->documentView())) {
            EXPECT_TRUE(editor->editor()->text().endsWith(QStringLiteral("after\n"))) << c.name;
        }
        if (auto* text = qobject_cast<TextPreview*>(content->documentView())) {
            EXPECT_TRUE(waitUntil([&] { return text->highlightCount() > 0; })) << c.name;
        }
        if (name == u"long.json") {
            const QString shown = static_cast<TextPreview*>(content->documentView())->textView()->toPlainText();
            EXPECT_TRUE(shown.startsWith(QStringLiteral("{\n  \"name\""))) << qPrintable(shown.left(40));
        }
        if (name == u"broken.json") {
            EXPECT_EQ(static_cast<TextPreview*>(content->documentView())->textView()->toPlainText().size(), 606);
        }
    }
}

TEST_F(PreviewContentTest, ALargeGridShowsItsFirstRowsAndCountsTheWholeText)
{
    QByteArray csv = "id,city\n";
    for (int i = 0; csv.size() <= PreviewContent::gridHeadBytes * 2; ++i)
        csv += QByteArray::number(i) + ",Lisbon\n";
    const qsizetype rows = csv.count('\n') - 1;
    auto content = show(write(QStringLiteral("large.csv"), csv));
    auto* grid = qobject_cast<CSVPreview*>(content->documentView());
    ASSERT_TRUE(grid);
    ASSERT_TRUE(waitUntil([&] { return grid->isCounted(); }));
    EXPECT_EQ(content->documentView(), grid); // the whole text went to the grid of the first lines
    EXPECT_EQ(grid->table()->rows.size(), CSVPreview::rowLimit);
    EXPECT_EQ(grid->table()->totalRows, rows);
}

TEST_F(PreviewContentTest, AnUnreadableFileIsShownReadOnlyWithACaption)
{
    auto content = show(QStringLiteral("/proc/self/mem"));
    ASSERT_TRUE(content->read()->isUnreadable);
    auto* text = qobject_cast<TextPreview*>(content->documentView());
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->textView()->isReadOnly());
    EXPECT_EQ(content->captionText(), QStringLiteral("Couldn’t read the file · read-only"));
}

TEST_F(PreviewContentTest, FollowsTheFileOnDisk)
{
    const QString path = write(QStringLiteral("live.txt"), "one");
    auto content = show(path);
    content->setPollInterval(30);
    auto shown = [&] {
        auto* view = qobject_cast<TextPreview*>(content->documentView());
        return view ? view->textView()->toPlainText() : QString();
    };
    ASSERT_TRUE(waitUntil([&] { return shown() == QStringLiteral("one"); }));
    // A change of size is noticed; the text view is kept and given the new text.
    QWidget* view = content->documentView();
    ASSERT_TRUE(writeBytes(path, "three"));
    ASSERT_TRUE(waitUntil([&] { return shown() == QStringLiteral("three"); }));
    EXPECT_EQ(content->documentView(), view);
    // A deleted file can no longer be opened: the binary handling (category text: the desktop previewer).
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<QuickLookPreview*>(content->documentView()) != nullptr; }));
    // A stopped content (on its way out of the panel) no longer follows the file.
    content->stop();
    ASSERT_TRUE(writeBytes(path, "four"));
    QTest::qWait(200);
    EXPECT_TRUE(qobject_cast<QuickLookPreview*>(content->documentView()));
}

TEST(TextPreviewTest, HighlightsOnlyOnChangeAndFindsWithWrapAround)
{
    TextPreview preview(QStringLiteral("let x = 1\nlet y = x\nLET z"), QStringLiteral("/tmp/a.swift"));
    preview.resize(400, 300);
    preview.show();
    ASSERT_TRUE(waitUntil([&] { return preview.highlightCount() == 1; }));
    EXPECT_TRUE(preview.textView()->isReadOnly());
    // A keyword takes a colour other than the text's.
    const QTextBlock first = preview.textView()->document()->firstBlock();
    ASSERT_FALSE(first.layout()->formats().isEmpty());
    preview.setText(QStringLiteral("let x = 1\nlet y = x\nLET z"), QStringLiteral("/tmp/a.swift"));
    preview.refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(preview.highlightCount(), 1);
    preview.setText(QStringLiteral("let x = 1\nlet y = x\nLET z"), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return preview.highlightCount() == 2; }));
    EXPECT_TRUE(preview.textView()->document()->firstBlock().layout()->formats().isEmpty());

    QTest::keyClick(preview.textView(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(preview.findBar()->isVisible());
    QTest::keyClicks(preview.findBar()->field(), QStringLiteral("let"));
    EXPECT_EQ(preview.findBar()->countText(), QStringLiteral("1 of 3"));
    QTest::keyClick(preview.findBar()->field(), Qt::Key_Return);
    EXPECT_EQ(preview.findBar()->countText(), QStringLiteral("2 of 3"));
    QTest::keyClick(preview.findBar()->field(), Qt::Key_Return);
    QTest::keyClick(preview.findBar()->field(), Qt::Key_Return); // wraps to the first
    EXPECT_EQ(preview.findBar()->countText(), QStringLiteral("1 of 3"));
    QTest::keyClick(preview.findBar()->field(), Qt::Key_Return, Qt::ShiftModifier); // and back to the last
    EXPECT_EQ(preview.findBar()->countText(), QStringLiteral("3 of 3"));
    QTest::keyClicks(preview.findBar()->field(), QStringLiteral("q"));
    EXPECT_EQ(preview.findBar()->countText(), QStringLiteral("No matches"));
    QTest::keyClick(preview.findBar()->field(), Qt::Key_Escape);
    EXPECT_FALSE(preview.findBar()->isVisible());
}

TEST(TextPreviewTest, LongLinesShowInPiecesAndCopyWhole)
{
    // One line of 9,000 units: blocks of at most 2,000, cut after a separator.
    QString line;
    for (int i = 0; line.size() < 9'000; ++i)
        line += QStringLiteral("let value%1 = %2; ").arg(i).arg(i * 3);
    line.truncate(9'000);
    const QString text = QStringLiteral("let first = 1\r\n") + line + QStringLiteral("\r\nlet last = 2\r\n");
    TextPreview preview(text, QStringLiteral("/tmp/long.swift"));
    preview.resize(500, 300);
    preview.show();
    ASSERT_TRUE(waitUntil([&] { return preview.highlightCount() == 1 && preview.isFilled(); }));
    QTextDocument* document = preview.textView()->document();
    ASSERT_GE(document->blockCount(), 7);
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next())
        EXPECT_LE(block.text().size(), 2000);
    EXPECT_TRUE(document->findBlockByNumber(1).text().endsWith(u' '));

    // Copying everything gives the text as it is (the cuts are not line breaks).
    preview.textView()->selectAll();
    preview.textView()->copy();
    QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(copied, QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // Each line takes the colours of its own place in the text, after CR LF
    // line ends and cuts: the keyword of the last line starts its block.
    preview.textView()->moveCursor(QTextCursor::End);
    preview.textView()->ensureCursorVisible();
    (void)preview.grab(); // draws it, colouring the blocks on screen
    const QTextBlock last = document->lastBlock();
    ASSERT_TRUE(last.text().startsWith(QStringLiteral("let last = 2"))) << qPrintable(last.text());
    ASSERT_FALSE(last.layout()->formats().isEmpty());
    EXPECT_EQ(last.layout()->formats().first().start, 0);
    EXPECT_EQ(last.layout()->formats().first().length, 3);
}

TEST(TextPreviewTest, ShortLinesShareBlocksAndKeepTheirColoursAndLineCount)
{
    QString text;
    for (int i = 0; i < 100; ++i)
        text += QStringLiteral("x%1 = 0; let y%1 = 1\n").arg(i);
    TextPreview preview(text, QStringLiteral("/tmp/many.swift"));
    preview.resize(600, 2000);
    preview.show();
    ASSERT_TRUE(waitUntil([&] { return preview.highlightCount() == 1 && preview.isFilled(); }));
    (void)preview.grab(); // draws it, colouring the blocks on screen
    QTextDocument* document = preview.textView()->document();
    EXPECT_EQ(document->blockCount(), 4); // 32 lines a block, and the empty last line
    EXPECT_EQ(document->lineCount(), 101);
    EXPECT_EQ(document->toPlainText(), text);
    // Line 40 is the ninth of the second block: its keyword "let" has the colour.
    const QTextBlock second = document->findBlockByNumber(1);
    const int local = int(second.text().indexOf(QStringLiteral("let y40")));
    ASSERT_GT(local, 0);
    bool coloured = false;
    for (const QTextLayout::FormatRange& range : second.layout()->formats())
        coloured = coloured || (range.start == local && range.length == 3);
    EXPECT_TRUE(coloured);
    // Find counts and steps through every line.
    QTest::keyClick(preview.textView(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(preview.findBar()->field(), QStringLiteral("let y9"));
    EXPECT_EQ(preview.findBar()->countText(), QStringLiteral("1 of 11"));
    preview.textView()->selectAll();
    preview.textView()->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), text);
}

TEST(TextPreviewTest, ALargeTextShowsItsFirstScreenThenTheRestAndDropsStaleHighlighting)
{
    QString text;
    for (int i = 0; text.size() < 400'000; ++i)
        text += QStringLiteral("let value%1 = %2 // line\n").arg(i).arg(i * 7);
    TextPreview preview(QStringLiteral("let old = 0\n"), QStringLiteral("/tmp/big.swift"));
    preview.resize(500, 400);
    preview.show();
    // A newer text before the first answer came: only the newer one reaches the view.
    preview.setText(text, QStringLiteral("/tmp/big.swift"));
    int shown = 0;
    QObject::connect(&preview, &TextPreview::textShown, [&] {
        ++shown;
        // The first screen is in when the text is shown, the rest follows.
        EXPECT_FALSE(preview.isFilled());
        EXPECT_TRUE(preview.textView()->document()->firstBlock().text().startsWith(QStringLiteral("let value0 = 0")));
    });
    ASSERT_TRUE(waitUntil([&] { return shown == 1 && preview.isFilled(); }));
    EXPECT_EQ(preview.highlightCount(), 1);
    EXPECT_EQ(preview.textView()->document()->toPlainText(), text);
    EXPECT_EQ(preview.textView()->document()->lineCount(), text.count(u'\n') + 1);

    // Shown again while the view still takes the text in: find searches all of it, and the scroll position stays.
    preview.textView()->verticalScrollBar()->setValue(200);
    preview.setText(text + QStringLiteral("let tail = 1\n"), QStringLiteral("/tmp/big.swift"));
    ASSERT_TRUE(waitUntil([&] { return shown == 2; }));
    EXPECT_EQ(preview.textView()->verticalScrollBar()->value(), 200);
    QTest::keyClick(preview.textView(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(preview.findBar()->field(), QStringLiteral("tail"));
    EXPECT_TRUE(preview.isFilled());
    EXPECT_EQ(preview.findBar()->countText(), QStringLiteral("1 of 1"));
}

TEST(TextPreviewTest, ALongTextShowsItsFirstScreenColouredThenColoursTheRest)
{
    // Below the highlighter's limit, far above a screen; a block comment opens before the head's end and closes after it.
    QString text;
    for (int i = 0; text.size() < 60'000; ++i)
        text += QStringLiteral("let value%1 = %2 // line\n").arg(i).arg(i * 7);
    text += QStringLiteral("/* open\n");
    for (int i = 0; text.size() < 150'000; ++i)
        text += QStringLiteral("let inside%1 = %2\n").arg(i).arg(i);
    text += QStringLiteral("*/\nlet last = 2\n");
    TextPreview preview(text, QStringLiteral("/tmp/long.swift"));
    preview.resize(500, 400);
    preview.show();
    bool wholeAtFirst = true;
    QObject::connect(&preview, &TextPreview::textShown, [&] { wholeAtFirst = preview.isHighlighted(); });
    ASSERT_TRUE(waitUntil([&] { return preview.highlightCount() == 1; }));
    EXPECT_FALSE(wholeAtFirst); // the first screen came before the whole highlighting
    (void)preview.grab();
    QTextDocument* document = preview.textView()->document();
    const QTextBlock first = document->firstBlock();
    ASSERT_FALSE(first.layout()->formats().isEmpty());
    EXPECT_EQ(first.layout()->formats().first().start, 0); // "let"
    EXPECT_EQ(first.layout()->formats().first().length, 3);

    ASSERT_TRUE(waitUntil([&] { return preview.isHighlighted() && preview.isFilled(); }));
    EXPECT_EQ(preview.highlightCount(), 1);
    preview.textView()->moveCursor(QTextCursor::End);
    preview.textView()->ensureCursorVisible();
    (void)preview.grab();
    const QTextBlock last = document->lastBlock();
    ASSERT_TRUE(last.text().contains(QStringLiteral("let last = 2"))) << qPrintable(last.text());
    const int local = int(last.text().indexOf(QStringLiteral("let last")));
    const int inside = int(last.text().lastIndexOf(QStringLiteral("let inside")));
    bool lastColoured = false, insideAsKeyword = false;
    for (const QTextLayout::FormatRange& range : last.layout()->formats()) {
        lastColoured = lastColoured || (range.start == local && range.length == 3);
        insideAsKeyword = insideAsKeyword || (inside >= 0 && range.start == inside && range.length == 3);
    }
    EXPECT_TRUE(lastColoured);
    EXPECT_FALSE(insideAsKeyword); // inside the comment: one comment range, no keyword
}

TEST(HexPreviewTest, LinesKindTruncationAndStaleReads)
{
    TempTree tree(QStringLiteral("H/\n"));
    const QString twenty = tree.path(QStringLiteral("H/twenty"));
    const QString pdf = tree.path(QStringLiteral("H/doc"));
    const QString exact = tree.path(QStringLiteral("H/exact"));
    const QString longer = tree.path(QStringLiteral("H/longer"));
    ASSERT_TRUE(writeBytes(twenty, QByteArray(20, 'a')));
    ASSERT_TRUE(writeBytes(pdf, "%PDF-1.7\n" + QByteArray(100, 'p')));
    ASSERT_TRUE(writeBytes(exact, QByteArray(262'144, 'e')));
    ASSERT_TRUE(writeBytes(longer, QByteArray(262'145, 'l')));

    HexPreview hex(twenty);
    ASSERT_TRUE(waitUntil([&] { return hex.lines().size() == 2; }));
    EXPECT_EQ(hex.caption(), QStringLiteral("Binary file"));
    EXPECT_FALSE(hex.isTruncated());
    // Ctrl+C where no menu takes it copies the selected lines, not the current one alone.
    hex.listView()->setCurrentIndex(hex.listView()->model()->index(0, 0));
    hex.listView()->selectAll();
    QTest::keyClick(hex.listView(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), hex.lines().join(u'\n'));

    hex.setURL(exact);
    ASSERT_TRUE(waitUntil([&] { return hex.lines().size() == 16'384; }));
    EXPECT_TRUE(hex.lines().last().startsWith(QStringLiteral("0003fff0")));
    EXPECT_FALSE(hex.isTruncated());

    // Two reads in a row: only the newer one's answers are shown.
    hex.setURL(longer);
    hex.setURL(pdf);
    ASSERT_TRUE(waitUntil([&] { return hex.lines().size() == 7; }));
    drainEvents();
    EXPECT_EQ(hex.lines().size(), 7);
    EXPECT_EQ(hex.caption(), QStringLiteral("PDF document"));
    EXPECT_FALSE(hex.isTruncated());

    hex.setURL(longer);
    ASSERT_TRUE(waitUntil([&] { return hex.isTruncated() && hex.lines().size() == 16'384; }));

    hex.setURL(tree.path(QStringLiteral("H/missing")));
    ASSERT_TRUE(waitUntil([&] { return hex.lines().isEmpty(); }));
    EXPECT_EQ(hex.caption(), QStringLiteral("Binary file"));
    EXPECT_FALSE(hex.isTruncated());
}

TEST(CSVPreviewTest, CaptionsWidthsAndStaleParses)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    auto table = [](QStringList header, qsizetype held, qsizetype total) {
        CSV::Table t;
        t.header = header;
        for (qsizetype i = 0; i < held; ++i)
            t.rows.append(QStringList{QStringLiteral("1")});
        t.totalRows = total;
        return t;
    };
    EXPECT_EQ(CSVPreview::summary(CSV::Table{}, 0, english), QStringLiteral("0 rows · 0 columns"));
    EXPECT_EQ(CSVPreview::summary(table({QStringLiteral("a")}, 1, 1), 1, english), QStringLiteral("1 row · 1 column"));
    EXPECT_EQ(CSVPreview::summary(table({}, 2000, 2000), 3, english), QStringLiteral("2,000 rows · 3 columns"));
    EXPECT_EQ(CSVPreview::summary(table({}, 2000, 12'345), 8, english),
              QStringLiteral("12,345 rows · 8 columns · showing the first 2,000"));

    CSV::Table wide;
    wide.header = {QStringLiteral("id"), QStringLiteral("name")};
    wide.rows = {{QStringLiteral("1"), QString(100, u'n'), QStringLiteral("extra")}};
    for (int i = 0; i < 250; ++i)
        wide.rows.append({QStringLiteral("2")});
    wide.rows.append({QString(100, u'z')}); // after the first 200 rows: not measured
    EXPECT_EQ(CSVPreview::columns(wide), 3);
    EXPECT_EQ(CSVPreview::widths(wide, 3), (QList<int>{60, 320, 60}));
    EXPECT_EQ(CSVPreview::widths(CSV::Table{{QStringLiteral("abcdefghij")}, {}, 0, {}}, 1), (QList<int>{95}));

    CSVPreview grid(QStringLiteral("a;b\n1;2\n"), QStringLiteral("/tmp/x.csv"));
    grid.setText(QStringLiteral("x,y,z\n1,2,3\n4,5,6\n"));
    ASSERT_TRUE(waitUntil([&] { return grid.table().has_value(); }));
    drainEvents();
    EXPECT_EQ(grid.table()->header, (QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}));
    EXPECT_EQ(grid.captionText(), QStringLiteral("2 rows · 3 columns"));
    EXPECT_EQ(grid.tableView()->model()->rowCount(), 2);
    EXPECT_EQ(grid.tableView()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("x"));
}

TEST(CSVPreviewTest, CellsDrawTheirTextFromTheirLeadingOrTrailingEdge)
{
    // Latin text as runs of glyphs, a number at the trailing edge, other scripts shaped.
    CSVPreview grid(QStringLiteral("name,amount\nalpha,12345\n\u6f22\u5b57,7\n"), QStringLiteral("/tmp/cells.csv"));
    grid.resize(400, 200);
    grid.setVisible(true);
    ASSERT_TRUE(waitUntil([&] { return grid.table().has_value(); }));
    drainEvents();
    const QImage image = grid.grab().toImage();
    QTableView* view = grid.tableView();
    // The bounds of what differs from the cell's background, within its insets and left of its rule.
    const auto ink = [&](int row, int column) {
        const QRect cell = view->visualRect(view->model()->index(row, column))
                               .translated(view->viewport()->mapTo(&grid, QPoint(0, 0)));
        const QRgb background = image.pixel(cell.left() + 1, cell.top() + 1);
        QRect bounds;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x < cell.right(); ++x)
                if (image.pixel(x, y) != background)
                    bounds |= QRect(x, y, 1, 1);
        return std::pair{cell, bounds};
    };
    const auto [nameCell, name] = ink(0, 0);
    ASSERT_FALSE(name.isEmpty());
    EXPECT_GE(name.left() - nameCell.left(), 8);
    EXPECT_LE(name.left() - nameCell.left(), 10);
    const auto [amountCell, amount] = ink(0, 1);
    ASSERT_FALSE(amount.isEmpty());
    EXPECT_GE(amountCell.right() - amount.right(), 8);
    EXPECT_LE(amountCell.right() - amount.right(), 11);
    EXPECT_GT(name.width(), 20); // "alpha" whole, not one glyph
    EXPECT_FALSE(ink(1, 0).second.isEmpty());
}

TEST(CSVPreviewTest, RowsAreTintedSelectedAndRuledAndLongTextsCut)
{
    QString text = QStringLiteral("name,note\n");
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("row %1,%2\n").arg(i).arg(i == 0 ? QString(120, u'w') : QStringLiteral("n"));
    CSVPreview grid(text, QStringLiteral("/tmp/drawn.csv"));
    grid.resize(400, 300);
    grid.setVisible(true);
    ASSERT_TRUE(waitUntil([&] { return grid.table().has_value(); }));
    drainEvents();
    QTableView* view = grid.tableView();
    const auto cellAt = [&](int row, int column) {
        return view->visualRect(view->model()->index(row, column)).translated(view->viewport()->mapTo(&grid, QPoint(0, 0)));
    };
    const QImage plain = grid.grab().toImage();
    // A blank spot: right of the short text, left of the cell's rule.
    const auto blank = [&](const QImage& image, int row, int column) {
        const QRect cell = cellAt(row, column);
        return image.pixel(cell.right() - 3, cell.center().y());
    };
    // Odd rows are tinted, even rows are not, down to the last row on screen.
    const int lastShown = view->rowAt(view->viewport()->height() - 1);
    ASSERT_GT(lastShown, 8);
    for (int row = 1; row <= lastShown; ++row)
        EXPECT_EQ(blank(plain, row, 0) != blank(plain, 0, 0), row % 2 == 1) << "row " << row;
    // Every shown row has the rule on each cell's trailing edge.
    for (int row : {0, 1, lastShown}) {
        const QRect cell = cellAt(row, 0);
        EXPECT_NE(plain.pixel(cell.right(), cell.center().y()), blank(plain, row, 0)) << "row " << row;
    }
    // The long text is cut: no ink past the cell's inset.
    const QRect longCell = cellAt(0, 1);
    int inkRight = -1;
    for (int y = longCell.top(); y <= longCell.bottom(); ++y)
        for (int x = longCell.left(); x < longCell.right(); ++x)
            if (plain.pixel(x, y) != plain.pixel(longCell.left() + 1, longCell.top() + 1))
                inkRight = std::max(inkRight, x);
    EXPECT_GT(inkRight, longCell.left() + 100);
    EXPECT_LE(inkRight, longCell.right() - 8 + 1);

    // A selected cell takes the selection's fill; its neighbour keeps its own.
    view->selectionModel()->select(view->model()->index(2, 0), QItemSelectionModel::Select);
    const QImage selected = grid.grab().toImage();
    EXPECT_NE(blank(selected, 2, 0), blank(plain, 2, 0));
    EXPECT_EQ(blank(selected, 2, 1), blank(plain, 2, 1));
    EXPECT_EQ(blank(selected, 3, 0), blank(plain, 3, 0));
}

TEST(CSVPreviewTest, AResetGridIsEmptyAndDropsTheLastTextsLateRows)
{
    QString large = QStringLiteral("id,name\n");
    for (int i = 0; i < 100'000; ++i)
        large += QStringLiteral("%1,n\n").arg(i);
    CSVPreview grid(QStringLiteral("a,b\n1,2\n"), QStringLiteral("/tmp/a.csv"));
    ASSERT_TRUE(waitUntil([&] { return grid.isCounted(); }));
    grid.setText(large); // its parse is under way
    grid.reset(QStringLiteral("/tmp/b.tsv"));
    EXPECT_FALSE(grid.table());
    EXPECT_EQ(grid.captionText(), QString());
    EXPECT_EQ(grid.tableView()->model()->rowCount(), 0);
    EXPECT_TRUE(grid.tableView()->isHidden());

    grid.setText(QStringLiteral("x\ty\tz\n1\t2\t3\n"));
    ASSERT_TRUE(waitUntil([&] { return grid.isCounted(); }));
    ThreadPools::pool(ThreadPools::Pool::shared).waitForDone();
    drainEvents();
    EXPECT_EQ(grid.table()->header, (QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}));
    EXPECT_EQ(grid.tableView()->model()->rowCount(), 1);
    EXPECT_EQ(grid.captionText(), QStringLiteral("1 row · 3 columns"));
}

TEST(CSVPreviewTest, RowsFromTheHeadThenTheCountOfTheWholeText)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QLocale::setDefault(english);
    QString whole = QStringLiteral("id,name\n");
    for (int i = 0; i < 2'500; ++i)
        whole += QStringLiteral("%1,\"n\nx\"\n").arg(i); // a quoted line break in every record
    const auto lines = [&](int count) {
        qsizetype at = 0;
        for (int i = 0; i < count; ++i)
            at = whole.indexOf(u'\n', at) + 1;
        return whole.left(at);
    };
    const QString caption = QStringLiteral("2,500 rows · 2 columns · showing the first 2,000");
    for (const int headLines : {4'300, 300, 4'001}) {
        // The head's first rows stay on screen whatever its length (one past
        // the first 2,000 rows, a shorter one, one that ends right after the
        // last stored record): the whole text's rows are added below them.
        SCOPED_TRACE(headLines);
        CSVPreview grid(lines(headLines), QStringLiteral("/tmp/big.csv"), CSVPreview::Extent::head);
        ASSERT_TRUE(waitUntil([&] { return grid.table().has_value(); }));
        drainEvents();
        EXPECT_FALSE(grid.isCounted());
        EXPECT_EQ(grid.captionText(), QString()); // the caption waits for the whole text
        EXPECT_EQ(grid.table()->rows.size(), std::min<qsizetype>((headLines - 1) / 2, CSVPreview::headRows));
        int resets = 0;
        QObject::connect(grid.tableView()->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
        grid.setText(whole);
        ASSERT_TRUE(waitUntil([&] { return grid.isCounted(); }));
        EXPECT_EQ(grid.captionText(), caption);
        EXPECT_EQ(grid.table()->rows.size(), 2'000);
        EXPECT_EQ(grid.table()->rows.last(), (QStringList{QStringLiteral("1999"), QStringLiteral("n\nx")}));
        EXPECT_EQ(grid.table()->totalRows, 2'500);
        EXPECT_EQ(resets, 0);
    }
    QLocale::setDefault(QLocale::c());
}
