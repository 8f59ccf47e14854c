// What a file holds, the note editor and the programs started in a folder
// never hold the window on a share that stops answering: the real window
// beside the stand-in share of tests/scripts/with_hanging_share.sh (CTest
// `hanging_share.HangingShareContents`). Each step runs once with the share
// answering (no call on it from the main thread) and, where the wait matters,
// once more while it hangs for three seconds (no gap of a second on the event
// loop either), and its result shows once the share answers. A process start
// is seen by the gap alone: a main thread held in `clone` while a child's
// `chdir` waits leaves no line in the share's log. A comparison's sync is
// planned off the main thread, the preview of a file whose read fails builds
// its card from what the pool read, and the "Mentioned in" footers of many
// items in turn on a slow share cost one walk of their folder's notes.
#include "HangingShareFixture.h"

#include "model/commands/CommandCatalog.h"
#include "model/compare/ComparePanel.h"
#include "model/window/DialogRequest.h"
#include "model/notes/MentionState.h"
#include "model/tools/FindInFilesPanel.h"
#include "model/window/QuickLook.h"
#include "services/apps/ExternalApps.h"
#include "services/git/Git.h"
#include "views/compare/ComparePanelView.h"
#include "views/compare/FolderComparison.h"
#include "views/content/media/MediaPlayerView.h"
#include "views/content/panel/MentionedIn.h"
#include "views/content/panel/NoteChip.h"
#include "views/controls/buttons/HoverButton.h"
#include "views/content/panel/PreviewContent.h"
#include "views/content/panel/PreviewPanel.h"
#include "views/content/quicklook/QuickLookPanel.h"
#include "views/content/viewers/ArchivePreview.h"
#include "views/content/viewers/FontPreview.h"
#include "views/content/viewers/QuickLookPreview.h"
#include "views/properties/PropertiesSection.h"
#include "views/controls/indicators/Spinner.h"
#include "views/controls/layout/ToolRowList.h"
#include "views/notes/EditorTextView.h"
#include "views/notes/NoteEditor.h"
#include "views/notes/TextEditorView.h"
#include "views/tasks/TaskRow.h"
#include "views/tools/FindInFilesPanelView.h"

#include <algorithm>

#include "TestEnvironment.h"

#include <QLineEdit>
#include <QMimeData>
#include <QMovie>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using namespace HangingShareKit;

// Runs a program of the test's own (making the files it previews) and waits for it.
bool runTool(const QString& program, const QStringList& arguments, const QString& folder = {})
{
    QProcess tool;
    tool.setWorkingDirectory(folder);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForFinished(60'000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        std::cout << program.toStdString() << ": " << tool.readAll().toStdString() << std::endl;
        return false;
    }
    return true;
}

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A font file the machine has (fonts-dejavu-core), found by fontconfig.
QString someFontFile()
{
    QProcess match;
    match.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{file}"), QStringLiteral("DejaVu Sans")});
    if (!match.waitForFinished(30'000))
        return {};
    const QString file = QString::fromUtf8(match.readAll()).trimmed();
    return file.endsWith(QLatin1String(".ttf")) ? file : QString();
}

class HangingShareContents : public HangingShareFixture {
protected:
    // The step with the share answering, then again while it hangs.
    void bothWays(const QString& name, const std::function<void()>& act, const std::function<bool()>& result,
                  const std::function<void()>& between = {})
    {
        answering(QStringLiteral("answering: ") + name, act, result);
        if (between)
            between();
        step(name, act, result);
    }

    void select(const QString& url) const
    {
        pane()->setSelection({url});
        pane()->setCursor(url);
    }
    PreviewPanel* previewPanel() const { return window->findChild<PreviewPanel*>(); }
    // The preview panel's content of `url`, once it shows it.
    PreviewContent* previewOf(const QString& url) const
    {
        PreviewPanel* panel = previewPanel();
        PreviewContent* content = panel ? panel->content() : nullptr;
        return content && content->item().url == url ? content : nullptr;
    }
};

// The stand-in previewer of either place: Quick Look's own, or the one the
// preview panel shows for the file.
QuickLookPreview* quickLookIn(PreviewContent* content)
{
    return content ? qobject_cast<QuickLookPreview*>(content->documentView()) : nullptr;
}

QuickLookPreview* quickLookPanelPreview(const QString& url)
{
    QuickLookPanel* panel = QuickLookPanel::shared();
    if (!panel || !panel->isVisible() || panel->isReading() || panel->preview()->url() != url)
        return nullptr;
    return panel->preview();
}

// Whether `preview` shows `renderer`; an animation also plays.
bool renders(QuickLookPreview* preview, QuickLookPreview::Renderer renderer)
{
    if (!preview || preview->isChoosing() || preview->shownRenderer() != renderer || !preview->contentView())
        return false;
    switch (renderer) {
    case QuickLookPreview::Renderer::animation: {
        auto* movie = preview->contentView()->findChild<QMovie*>();
        return movie && movie->state() == QMovie::Running && movie->currentFrameNumber() > 0;
    }
    case QuickLookPreview::Renderer::media: {
        auto* player = dynamic_cast<MediaPlayerView*>(preview->contentView());
        return player && player->hasFrame() && !player->failure();
    }
    default:
        return true;
    }
}

// The viewer of its own kind a preview content shows (a font's, an archive's), once it has read the file.
template <typename Viewer>
Viewer* viewerIn(PreviewContent* content)
{
    return content ? qobject_cast<Viewer*>(content->documentView()) : nullptr;
}

bool fontShown(FontPreview* font)
{
    return font && !font->faces().isEmpty() && font->sheet() != nullptr;
}

bool archiveShown(ArchivePreview* archive)
{
    return archive && archive->summary().has_value() && archive->summary()->files == 1;
}

TEST_F(HangingShareContents, PreviewsAndQuickLookReadTheirFilesOnThePool)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) << "ffmpeg is not installed";
    const QString media = share.backing + QStringLiteral("/Media");
    ASSERT_TRUE(QDir().mkpath(media));
    // An animation of ten frames, a video of two seconds.
    ASSERT_TRUE(runTool(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-y"),
                                                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                  QStringLiteral("testsrc=size=64x48:rate=10:duration=1"),
                                                  media + QStringLiteral("/a.gif")}));
    {
        QPdfWriter writer(media + QStringLiteral("/b.pdf"));
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("Page 1"));
        writer.newPage();
        painter.drawText(100, 100, QStringLiteral("Page 2"));
    }
    write(media + QStringLiteral("/c.svg"),
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><rect width="40" height="20" fill="teal"/></svg>)");
    ASSERT_TRUE(runTool(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-y"),
                                                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                  QStringLiteral("testsrc=size=160x90:rate=10:duration=2"),
                                                  QStringLiteral("-c:v"), QStringLiteral("mpeg4"),
                                                  media + QStringLiteral("/d.mp4")}));
    const QString font = someFontFile();
    ASSERT_FALSE(font.isEmpty()) << "no DejaVu Sans font file";
    ASSERT_TRUE(QFile::copy(font, media + QStringLiteral("/e.ttf")));
    write(media + QStringLiteral("/inside.txt"), "packed\n");
    ASSERT_TRUE(runTool(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("f.zip"), QStringLiteral("inside.txt")}, media));
    ASSERT_TRUE(QFile::remove(media + QStringLiteral("/inside.txt")));

    openWindow();
    QuickLookPanel::install();
    const QString folder = share.path(QStringLiteral("Media"));
    pane()->navigate(folder);
    ASSERT_TRUE(waitUntil([&] { return shows(folder, 6); }, 20'000));
    const auto file = [&](const char* name) { return folder + u'/' + QLatin1String(name); };

    using Renderer = QuickLookPreview::Renderer;
    struct Shown {
        const char* name;
        std::function<bool(const QString& url)> inBoth;
    };
    const auto stand_in = [&](Renderer renderer) {
        return [this, renderer](const QString& url) {
            return renders(quickLookIn(previewOf(url)), renderer) && renders(quickLookPanelPreview(url), renderer);
        };
    };
    const QList<Shown> files = {
        {"a.gif", stand_in(Renderer::animation)},
        {"b.pdf", stand_in(Renderer::pdf)},
        {"c.svg", stand_in(Renderer::svg)},
        {"d.mp4", stand_in(Renderer::media)},
        {"e.ttf", [this](const QString& url) {
             QuickLookPanel* panel = QuickLookPanel::shared();
             return fontShown(viewerIn<FontPreview>(previewOf(url))) && panel && panel->content()
                 && panel->content()->item().url == url && fontShown(viewerIn<FontPreview>(panel->content()));
         }},
        {"f.zip", [this](const QString& url) {
             QuickLookPanel* panel = QuickLookPanel::shared();
             return archiveShown(viewerIn<ArchivePreview>(previewOf(url))) && panel && panel->content()
                 && panel->content()->item().url == url && archiveShown(viewerIn<ArchivePreview>(panel->content()));
         }},
    };

    // The first file opens the preview and Quick Look; each next one follows
    // the selection into both, and the last one's views leave (a PDF's file
    // is closed as it leaves).
    select(file("a.gif"));
    answering(QStringLiteral("answering: open a.gif"), [&] {
        press(Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
        press(Qt::Key_Y, Qt::ControlModifier);
    }, [&] { return files[0].inBoth(file("a.gif")); });
    for (qsizetype i = 1; i < files.size(); ++i) {
        const QString url = file(files[i].name);
        answering(QStringLiteral("answering: ") + QLatin1String(files[i].name), [&] { select(url); },
                  [&] { return files[i].inBoth(url); });
    }
    // The archive's member extracted beside it: its free name is looked for off the main thread.
    answering(QStringLiteral("answering: extract a member"),
              [&] { viewerIn<ArchivePreview>(previewOf(file("f.zip")))->extractHere(QStringLiteral("inside.txt")); },
              [&] { return QFile::exists(media + QStringLiteral("/inside.txt")); });
    for (const Shown& shown : files) {
        const QString url = file(shown.name);
        step(QLatin1String(shown.name), [&] { select(url); }, [&] { return shown.inBoth(url); });
    }
    // Leaving: Quick Look closes, the preview goes to the first file again.
    step(QStringLiteral("leave"), [&] {
        QTest::keyClick(QuickLookPanel::shared(), Qt::Key_Escape);
        select(file("b.pdf"));
    }, [&] { return !QuickLookPanel::shared()->isVisible() && renders(quickLookIn(previewOf(file("b.pdf"))), Renderer::pdf); });
    step(QStringLiteral("leave the pdf"), [&] { QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier | Qt::AltModifier); },
         [&] { return !state().showPreview() && (!previewPanel() || !previewPanel()->content()); });
}

// Choosing a Sync mode of a comparison of two folders of the share asks its
// question once the plan, made on the pool, answers.
TEST_F(HangingShareContents, AComparisonPlansItsSyncOnThePool)
{
    make({QStringLiteral("Compare/L/only.txt"), QStringLiteral("Compare/L/same.txt"), QStringLiteral("Compare/R/same.txt"),
          QStringLiteral("Compare/R/extra.txt")});
    openWindow();
    const QString left = share.path(QStringLiteral("Compare/L"));
    const QString right = share.path(QStringLiteral("Compare/R"));
    state().setComparing(QList<QString>{left, right});
    ASSERT_TRUE(waitUntil([&] {
        auto* view = window->findChild<ComparePanelView*>();
        return view && view->panel().folders() && window->findChild<FolderComparison*>();
    }, 20'000));
    auto* comparison = window->findChild<FolderComparison*>();
    std::optional<FolderComparison::MenuLine> mirror;
    for (const FolderComparison::MenuLine& line : FolderComparison::menu(*window->findChild<ComparePanelView*>()->panel().folders(), left, right)) {
        if (line.mode && line.mode->kind == FolderDiff::SyncMode::Kind::mirror && line.mode->toRight)
            mirror = line;
    }
    ASSERT_TRUE(mirror);
    const auto asks = [&] { return state().dialog() && state().dialog()->title == QStringLiteral("Make “R” match “L”?"); };
    const auto cancel = [&] {
        if (state().dialog())
            state().dialog()->answer(0, {});
        ASSERT_TRUE(waitUntil([&] { return state().dialog() == nullptr; }));
    };
    bothWays(QStringLiteral("choose a sync mode"), [&] { comparison->choose(*mirror); }, asks, cancel);
    cancel();
}

// The preview of a file the share fails to read shows its card, the file's
// facts looked at on the pool.
TEST_F(HangingShareContents, APreviewWhoseReadFailsBuildsItsCardFromThePool)
{
    ASSERT_FALSE(share.eioFile.isEmpty()) << "the share script gives no EIO file";
    make({QStringLiteral("Failing/broken.txt"), QStringLiteral("Failing/fine.txt")});
    openWindow();
    const QString folder = share.path(QStringLiteral("Failing"));
    const QString broken = folder + QStringLiteral("/broken.txt");
    const QString fine = folder + QStringLiteral("/fine.txt");
    pane()->navigate(folder);
    ASSERT_TRUE(waitUntil([&] { return shows(folder, 2); }, 20'000));
    select(fine);
    press(Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return previewOf(fine) != nullptr; }, 20'000));
    {
        QFile failing(share.eioFile);
        ASSERT_TRUE(failing.open(QIODevice::WriteOnly));
        failing.write("/Failing/broken.txt\n");
    }
    bothWays(QStringLiteral("a preview whose read fails"), [&] { select(broken); },
             [&] { return renders(quickLookIn(previewOf(broken)), QuickLookPreview::Renderer::card); }, [&] {
                 select(fine);
                 ASSERT_TRUE(waitUntil([&] { return previewOf(fine) != nullptr; }, 20'000));
             });
}

// Stepping through five items of a folder on a slow share, each one's
// "Mentioned in" footer shown in turn, reads the folder's notes once: each
// later footer looks them up again (the folder listed, each note's size and
// time), and reads none that stayed as they were.
TEST_F(HangingShareContents, TheMentionedInFootersOfManyItemsReadTheirNotesOnce)
{
    QStringList items;
    QByteArray links;
    for (int i = 1; i <= 8; ++i) {
        items.append(QStringLiteral("Many/a%1.txt").arg(i));
        links += QStringLiteral("[a%1](a%1.txt) ").arg(i).toUtf8();
    }
    make(items);
    for (int i = 1; i <= 4; ++i)
        write(share.backing + QStringLiteral("/Many/n%1.md").arg(i), "- [ ] " + links + "\n");
    openWindow();
    const QString folder = share.path(QStringLiteral("Many"));
    const auto item = [&](int i) { return folder + QStringLiteral("/a%1.txt").arg(i); };
    pane()->navigate(folder);
    ASSERT_TRUE(waitUntil([&] { return shows(folder, 12); }, 20'000));
    const auto footerShows = [&](int i) {
        PreviewPanel* panel = previewPanel();
        MentionedIn* footer = panel ? panel->footer() : nullptr;
        return footer && footer->item().url == item(i) && footer->references().notes.size() == 4;
    };
    {
        QFile delay(share.delayFile);
        ASSERT_TRUE(delay.open(QIODevice::WriteOnly));
        delay.write("50\n");
    }
    StepReport report;
    report.name = QStringLiteral("five footers on a slow share");
    log->next();
    watchdog.restart();
    QElapsedTimer stepping;
    stepping.start();
    select(item(1));
    press(Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    for (int i = 1; i <= 5 && report.resultShown; ++i) {
        select(item(i));
        report.resultShown = waitUntil([&] { return footerShows(i); }, int(std::max<qint64>(1, 60'000 - stepping.elapsed())));
    }
    drainEvents(100);
    report.largestGap = watchdog.largestGap();
    QFile::remove(share.delayFile);
    const QList<ShareCall> calls = log->next();
    report.allCalls = calls.size();
    report.mainThreadCalls = onMainThread(calls);
    judge(report);
    std::cout << "[ step     ] five footers: shown after " << stepping.elapsed() << " ms" << std::endl;
    for (int i = 1; i <= 4; ++i) {
        const QString note = QStringLiteral("/Many/n%1.md").arg(i);
        const auto reads = std::count_if(calls.cbegin(), calls.cend(), [&](const ShareCall& call) {
            return call.operation == QLatin1String("open") && call.path == note;
        });
        EXPECT_LE(reads, 1) << note.toStdString() << " was read for each footer";
    }
}

// Typing in a note of a vault on the share draws every key at once; "[["
// offers the vault's notes once the share answers; a save, Ctrl+S's or the
// pause's, lands once it answers, in order, and nothing typed is lost, also
// when the note is left while its save waits.
TEST_F(HangingShareContents, TheNoteEditorWaitsOnTheShareOnlyOffTheMainThread)
{
    make({QStringLiteral("Vault/.obsidian/"), QStringLiteral("Vault/Other.md"), QStringLiteral("Vault/Later.md")});
    write(share.backing + QStringLiteral("/Vault/Note.md"), "# Note\n\n");
    openWindow();
    state().setDocumentMode(DocumentMode::edit);
    const QString vault = share.path(QStringLiteral("Vault"));
    const QString note = vault + QStringLiteral("/Note.md");
    pane()->navigate(vault);
    ASSERT_TRUE(waitUntil([&] { return shows(vault, 3); }, 20'000));
    const auto editorOf = [&](const QString& url) -> TextEditorView* {
        PreviewContent* content = previewOf(url);
        return content && content->editor() ? content->editor()->editor() : nullptr;
    };
    const auto saved = [&] {
        QFile file(share.backing + QStringLiteral("/Vault/Note.md"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const auto typeInNote = [&](const QString& text) {
        EditorTextView* view = editorOf(note)->textView();
        view->moveCursor(QTextCursor::End);
        QTest::keyClicks(view, text);
    };

    select(note);
    answering(QStringLiteral("answering: a note opens for editing"), [&] { press(Qt::Key_P, Qt::ControlModifier | Qt::AltModifier); },
              [&] { return editorOf(note) != nullptr; });
    ASSERT_NE(editorOf(note), nullptr);
    bothWays(QStringLiteral("typing in a note"), [&] { typeInNote(QStringLiteral("typed ")); },
             [&] { return editorOf(note)->text().endsWith(QStringLiteral("typed ")); });

    MentionState* mention = previewOf(note)->editor()->mention();
    ASSERT_NE(mention, nullptr);
    const auto offersTheVault = [&] {
        return mention->isActive() && !mention->isSearching()
            && std::any_of(mention->results().cbegin(), mention->results().cend(),
                           [&](const Mentions::Candidate& candidate) { return candidate.url == vault + QStringLiteral("/Other.md"); });
    };
    const auto closePicker = [&] {
        EditorTextView* view = editorOf(note)->textView();
        QTest::keyClick(view, Qt::Key_Escape);
        QTest::keyClick(view, Qt::Key_Backspace);
        QTest::keyClick(view, Qt::Key_Backspace);
    };
    answering(QStringLiteral("answering: [["), [&] { typeInNote(QStringLiteral("[[")); }, offersTheVault);
    closePicker();
    step(QStringLiteral("[["), [&] { typeInNote(QStringLiteral("[[")); }, offersTheVault);
    closePicker();

    bothWays(QStringLiteral("Ctrl+S"), [&] {
        typeInNote(QStringLiteral("s"));
        QTest::keyClick(editorOf(note)->textView(), Qt::Key_S, Qt::ControlModifier);
    }, [&] { return saved() == editorOf(note)->text(); });

    // A picture pasted into the note is saved in the attachments folder beside it on the pool.
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QMimeData picture;
    picture.setImageData(image);
    answering(QStringLiteral("answering: paste a picture"), [&] {
        EditorTextView* view = editorOf(note)->textView();
        view->moveCursor(QTextCursor::End);
        view->insertImages(picture);
    }, [&] {
        return QDir(share.backing + QStringLiteral("/Vault/attachments")).entryList(QDir::Files).size() == 1
            && editorOf(note)->text().contains(QStringLiteral("](attachments/pasted-image-"));
    });

    // Typed, saved and left while the share hangs: the text lands once it answers.
    const QString typed = editorOf(note)->text() + QStringLiteral("left");
    step(QStringLiteral("a note left while it saves"), [&] {
        typeInNote(QStringLiteral("left"));
        QTest::keyClick(editorOf(note)->textView(), Qt::Key_S, Qt::ControlModifier);
        select(vault + QStringLiteral("/Other.md"));
    }, [&] { return saved() == typed && TextEditorView::savesUnderWay() == 0; });
}

// The "Mentioned in" footer of a note on the share ticks a listed task and
// links a mention by reading and writing the other notes on the pool, and the
// link's undo does too.
TEST_F(HangingShareContents, TheMentionedInFooterWritesItsNotesOnThePool)
{
    make({QStringLiteral("Footer/.obsidian/")});
    write(share.backing + QStringLiteral("/Footer/Plan.md"), "# Plan\n");
    write(share.backing + QStringLiteral("/Footer/Tasks.md"), "- [ ] one [p](Plan.md)\n");
    write(share.backing + QStringLiteral("/Footer/Mention.md"), "we talked about the plan today\n");
    const auto backing = [&](const QString& name) {
        QFile file(share.backing + QStringLiteral("/Footer/") + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    openWindow();
    const QString vault = share.path(QStringLiteral("Footer"));
    pane()->navigate(vault);
    ASSERT_TRUE(waitUntil([&] { return shows(vault, 3); }, 20'000));
    select(vault + QStringLiteral("/Plan.md"));
    if (!state().showPreview())
        press(Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return previewOf(vault + QStringLiteral("/Plan.md")) != nullptr; }, 20'000));
    ASSERT_TRUE(waitUntil([&] { return previewPanel()->footer() != nullptr; }, 20'000));
    MentionedIn* footer = previewPanel()->footer();
    const QString tasks = vault + QStringLiteral("/Tasks.md");
    const QString mention = vault + QStringLiteral("/Mention.md");
    const NoteTask task{.note = tasks, .line = 1, .text = QStringLiteral("one [p](Plan.md)"), .isDone = false,
                        .mentions = {vault + QStringLiteral("/Plan.md")}};
    footer->setReferences({{tasks}, {task}, {mention}});

    answering(QStringLiteral("answering: tick a listed task"), [&] { QTest::mouseClick(footer->taskRows()[0]->checkbox(), Qt::LeftButton); },
              [&] { return backing(QStringLiteral("Tasks.md")).startsWith("- [x] one"); });
    answering(QStringLiteral("answering: link a mention"), [&] { QTest::mouseClick(footer->unlinkedChips()[0]->linkButton(), Qt::LeftButton); },
              [&] { return backing(QStringLiteral("Mention.md")) == "we talked about the [[Plan|plan]] today\n"; });
    answering(QStringLiteral("answering: undo the link"), [&] { press(Qt::Key_Z, Qt::ControlModifier); },
              [&] { return backing(QStringLiteral("Mention.md")) == "we talked about the plan today\n"; });
}

// A note's properties, ticked in the preview's properties section, are
// written on the pool, and so is the tick's undo.
TEST_F(HangingShareContents, ThePropertiesSectionWritesItsNoteOnThePool)
{
    write(share.backing + QStringLiteral("/Notes/Task.md"), "---\ndone: false\n---\nBody\n");
    const auto backing = [&] {
        QFile file(share.backing + QStringLiteral("/Notes/Task.md"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    openWindow();
    const QString folder = share.path(QStringLiteral("Notes"));
    const QString note = folder + QStringLiteral("/Task.md");
    pane()->navigate(folder);
    ASSERT_TRUE(waitUntil([&] { return shows(folder, 1); }, 20'000));
    select(note);
    if (!state().showPreview())
        press(Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return previewOf(note) != nullptr; }, 20'000));
    const auto row = [&]() -> PropertyRow* {
        PropertiesSection* section = previewPanel()->properties();
        return section && section->item().url == note ? section->row(QStringLiteral("done")) : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return row() != nullptr; }, 20'000));

    answering(QStringLiteral("answering: tick a property"), [&] { QTest::mouseClick(row()->valueButton(), Qt::LeftButton); },
              [&] { return backing() == "---\ndone: true\n---\nBody\n"; });
    answering(QStringLiteral("answering: undo the tick"), [&] { press(Qt::Key_Z, Qt::ControlModifier); },
              [&] { return backing() == "---\ndone: false\n---\nBody\n"; });
}

// A program, started in a folder of the share, needs the hang to be seen:
// the share's log cannot see the main thread waiting in `clone` while the
// child's `chdir` waits. Find in Files says "Searching…" beside its spinner
// meanwhile; git reads the status of a repository on the share; a terminal
// opens in a folder of the share.
TEST_F(HangingShareContents, ProgramsStartedInAFolderOfTheShareLeaveTheWindowFree)
{
    make({QStringLiteral("Code/main.c"), QStringLiteral("Code/notes.txt")});
    write(share.backing + QStringLiteral("/Code/main.c"), "int needle = 1;\n");
    const QString repository = share.backing + QStringLiteral("/Repo");
    write(repository + QStringLiteral("/tracked.txt"), "one\n");
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("init"), QStringLiteral("-q")}, QStringList{QStringLiteral("add"), QStringLiteral(".")},
          QStringList{QStringLiteral("-c"), QStringLiteral("user.name=Test"), QStringLiteral("-c"),
                      QStringLiteral("user.email=test@example.com"), QStringLiteral("commit"), QStringLiteral("-q"),
                      QStringLiteral("-m"), QStringLiteral("first")}})
        ASSERT_TRUE(runTool(QStringLiteral("git"), arguments, repository));
    write(repository + QStringLiteral("/tracked.txt"), "two\n");
    // The terminal: a program of the test's own, standing in for the desktop's
    // terminal of last resort, that writes down the folder it started in.
    QTemporaryDir programs;
    const QString record = programs.filePath(QStringLiteral("terminal.txt"));
    const QString terminal = programs.filePath(QStringLiteral("bin/x-terminal-emulator"));
    write(terminal, "#!/bin/sh\npwd > '" + record.toUtf8() + ".part'\nmv '" + record.toUtf8() + ".part' '" + record.toUtf8() + "'\n");
    QFile::setPermissions(terminal, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    struct PathFirst {
        QByteArray saved = qgetenv("PATH");
        explicit PathFirst(const QString& folder) { qputenv("PATH", folder.toUtf8() + ':' + saved); }
        ~PathFirst() { qputenv("PATH", saved); }
    } pathFirst(programs.filePath(QStringLiteral("bin")));
    ExternalApps::choose({QStringLiteral("x-terminal-emulator"), QStringLiteral("Default Terminal"), terminal},
                         ExternalApps::Role::terminal);

    openWindow();
    const QString code = share.path(QStringLiteral("Code"));
    pane()->navigate(code);
    ASSERT_TRUE(waitUntil([&] { return shows(code, 2); }, 20'000));

    // Find in Files: "Searching…" with its spinner until the tool reports, then the match.
    press(Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return window->findChild<FindInFilesPanelView*>() != nullptr; }));
    FindInFilesPanelView* find = window->findChild<FindInFilesPanelView*>();
    const auto searchingShown = [&] {
        auto* spinner = find->findChild<Spinner*>();
        return find->list()->emptyText() == QStringLiteral("Searching…") && spinner && spinner->isVisibleTo(find);
    };
    const auto found = [&] {
        return !find->panel().isSearching() && find->panel().results().size() == 1
            && find->panel().results().first().url == code + QStringLiteral("/main.c");
    };
    answering(QStringLiteral("answering: find in files"), [&] { QTest::keyClicks(find->field(), QStringLiteral("needle")); }, found);
    QTest::keyClick(find->field(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(find->field(), Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([&] { return find->panel().results().isEmpty() && !find->panel().isSearching(); }));
    bool sawSearching = false;
    step(QStringLiteral("find in files"), [&] {
        QTest::keyClicks(find->field(), QStringLiteral("needle"));
        sawSearching = waitUntil(searchingShown, 2000);
    }, [&] { return found(); });
    EXPECT_TRUE(sawSearching) << "Find in Files did not say \"Searching…\" beside its spinner while the tool started";
    QTest::keyClick(find->field(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !state().findingInFiles(); }));

    // git: the pane enters a repository on the share and its status is read.
    const QString repo = share.path(QStringLiteral("Repo"));
    step(QStringLiteral("git in a repository of the share"), [&] { pane()->navigate(repo); }, [&] {
        const std::optional<RepoStatus> status = Git::shared().status(repo);
        return shows(repo, 1) && status && status->changedPaths.contains(repo + QStringLiteral("/tracked.txt"));
    });

    // A terminal opened in a folder of the share.
    pane()->navigate(share.mount);
    ASSERT_TRUE(waitUntil([&] { return !pane()->isLoading() && pane()->url() == share.mount; }, 20'000));
    select(code);
    const AppCommand openInTerminal = CommandCatalog::openInTerminal();
    step(QStringLiteral("a terminal in a folder of the share"), [&] { openInTerminal.run(state()); }, [&] {
        QFile written(record);
        return written.open(QIODevice::ReadOnly) && written.readAll().trimmed() == code.toUtf8();
    });
}

} // namespace
