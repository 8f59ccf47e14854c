/*
 * Checks the preview widget by itself first, then the Quick Look panel as driven by the QuickLook
 * model object. Test files are written to a temporary directory by the helpers at the top, handed
 * over by path and then awaited with waitUntil, because choosing a renderer and reading an item
 * finish later than the call that starts them. QuickLook::shared() and QuickLookPanel::shared()
 * outlive a single test, so the tests that use them call install() and close a panel left open by
 * an earlier test before their own toggle.
 */
#include "model/window/QuickLook.h"
#include "views/content/quicklook/QuickLookPanel.h"

#include "model/commands/CommandCatalog.h"
#include "model/window/WindowState.h"
#include "platform/appearance/ApplicationAppearance.h"
#include "services/themes/Theme.h"
#include "views/content/media/MediaPlayerView.h"
#include "views/content/panel/PreviewContent.h"
#include "views/content/panel/TextPreview.h"
#include "views/content/viewers/ImagePreview.h"
#include "views/content/viewers/QuickLookPreview.h"

#include "EventLoop.h"
#include "TestPictures.h"
#include "WidgetImages.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPdfWriter>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A short write counts as a failure too. The local QFile is flushed and closed when the function
// returns, so the caller can hand the path on at once.
bool writeLookFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writePdf(const QString& path, int pages)
{
    // The writer is declared before the painter so that it outlives it: the painter draws on it
    // until end().
    QPdfWriter writer(path);
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        // A QPdfWriter begins with its first page already there, so a new one is asked for only
        // from the second on: 3 pages take two calls of newPage().
        if (page > 0)
            writer.newPage();
        painter.drawText(100, 100, QStringLiteral("Page %1").arg(page + 1));
    }
    return painter.end();
}

// Runs ffmpeg and blocks for up to a minute. The -y makes it overwrite without asking, as a
// question on its input would hang until the timeout. A program that can't start, runs too long or
// exits with an error gives false.
bool makeWithFfmpeg(const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-y")}
                                               + arguments);
    return ffmpeg.waitForFinished(60'000) && ffmpeg.exitCode() == 0;
}

} // namespace

TEST(QuickLookPreview, PlaysVideoAndSoundAndFailsOnBrokenMedia)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        GTEST_SKIP() << "ffmpeg is not installed";
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    // The clip is generated by ffmpeg's own test source, so no media file has to be kept with the
    // tests. Its 3 seconds are what the duration check below counts on.
    ASSERT_TRUE(makeWithFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("testsrc=size=160x90:rate=10:duration=3"), QStringLiteral("-c:v"),
                                QStringLiteral("mpeg4"), clip}));
    const QString broken = dir.filePath(QStringLiteral("broken.mp4"));
    // The suffix promises a video while the content is 900 bytes of text. The media view is
    // therefore still the one chosen, and the failure has to come from the player itself.
    ASSERT_TRUE(writeLookFile(broken, QByteArray("not a movie at all").repeated(50)));

    QuickLookPreview preview;
    preview.resize(480, 360);
    preview.show();
    preview.setURL(clip);
    ASSERT_TRUE(waitUntil([&] { return !preview.isChoosing(); })); // the renderer is chosen on the pool
    ASSERT_EQ(preview.shownRenderer(), QuickLookPreview::Renderer::media);
    // A QPointer, because setURL() further down may delete this view. It then turns null instead
    // of dangling, and the check after the swap accepts either a deleted or a hidden player.
    QPointer<MediaPlayerView> player = dynamic_cast<MediaPlayerView*>(preview.contentView());
    ASSERT_TRUE(player);
    // It starts by itself and draws the picture.
    ASSERT_TRUE(waitUntil([&] { return player->hasFrame() || player->failure(); }, 20'000));
    // The wait above also ends on a failure, so that a clip that can't play is reported at once
    // instead of after 20 seconds. This line tells the two outcomes apart.
    ASSERT_EQ(player->failure(), std::nullopt);
    EXPECT_TRUE(player->hasVideo());
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(double(player->durationMs()), 3000, 200);
    // Frames are converted on the processor without leaving the whole program on raster drawing.
    EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets));
    saveArtifactOn(preview, Qt::white, QStringLiteral("quick-look-video.png"));
    player->togglePlaying();
    EXPECT_TRUE(waitUntil([&] { return !player->isPlaying(); }));
    player->togglePlaying();
    EXPECT_TRUE(waitUntil([&] { return player->isPlaying(); }));

    // A new url ends what plays; a broken file shows the failure text, never a spinner.
    preview.setURL(broken);
    // Checked without waiting: the old player has to be gone or hidden by the time setURL()
    // returns, before the new renderer is known.
    EXPECT_TRUE(player.isNull() || player->isHidden());
    ASSERT_TRUE(waitUntil([&] { return !preview.isChoosing(); }));
    auto* failed = dynamic_cast<MediaPlayerView*>(preview.contentView());
    ASSERT_TRUE(failed);
    // Waits 5 seconds longer than the view's own limit for opening, so a failure that is only
    // reported when that limit runs out is still seen.
    EXPECT_TRUE(waitUntil([&] { return failed->failure().has_value(); }, MediaPlayerView::openLimitMs + 5000));
    EXPECT_EQ(failed->failure(), QStringLiteral("Couldn't play this file"));
    EXPECT_FALSE(failed->isPlaying());
    preview.close();
}

TEST(MediaPlayerView, TimeText)
{
    // Negative times count as zero and fractions of a second are dropped, not rounded: 3,599,999
    // ms stays 59:59 and does not become an hour. With hours present the minutes take two digits,
    // so 3,723,000 ms (1 h, 2 min, 3 s) reads 1:02:03.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0:00"}, {-5, "0:00"}, {65'400, "1:05"}, {3'599'999, "59:59"}, {3'723'000, "1:02:03"}};
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(MediaPlayerView::timeText(ms), QString::fromLatin1(text)) << ms;
}

TEST(QuickLookPreview, RenderersSameURLAndSwaps)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    ASSERT_TRUE(writePdf(pdf, 3));
    const QString svg = dir.filePath(QStringLiteral("shape.svg"));
    ASSERT_TRUE(writeLookFile(svg, R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>)"));
    const QString png = dir.filePath(QStringLiteral("pic.png"));
    ASSERT_TRUE(TestPictures::write(png, 40, 30));
    const QString other = dir.filePath(QStringLiteral("data.bin"));
    ASSERT_TRUE(writeLookFile(other, QByteArray(100, '\0')));
    const QString brokenPdf = dir.filePath(QStringLiteral("broken.pdf"));
    // It has a PDF header but no document behind it, so the suffix and the first bytes alone must
    // not settle on the PDF renderer: the table below expects the card.
    ASSERT_TRUE(writeLookFile(brokenPdf, "%PDF-1.4 nothing else"));

    QuickLookPreview preview;
    preview.resize(500, 400);
    preview.show();
    struct Case {
        QString url;
        QuickLookPreview::Renderer renderer;
    };
    // One preview goes through these in turn, so each step also tests the swap from the renderer
    // before it. The broken PDF has to stay last, because the check for an unchanged url after the
    // loop sets that same file again.
    const Case cases[] = {{pdf, QuickLookPreview::Renderer::pdf},
                          {svg, QuickLookPreview::Renderer::svg},
                          {png, QuickLookPreview::Renderer::image},
                          {other, QuickLookPreview::Renderer::card},
                          {brokenPdf, QuickLookPreview::Renderer::card}};
    for (const Case& c : cases) {
        preview.setURL(c.url);
        ASSERT_TRUE(waitUntil([&] { return !preview.isChoosing(); }));
        EXPECT_EQ(preview.shownRenderer(), c.renderer) << c.url.toStdString();
        ASSERT_NE(preview.contentView(), nullptr);
    }
    // The same url does not reload; closing ends the content.
    const int loads = preview.loads();
    preview.setURL(brokenPdf);
    EXPECT_EQ(preview.loads(), loads);
    preview.setURL(pdf);
    ASSERT_TRUE(waitUntil([&] { return !preview.isChoosing(); }));
    saveArtifactOn(preview, Qt::white, QStringLiteral("quick-look-pdf.png"));
    preview.close();
    EXPECT_EQ(preview.contentView(), nullptr);
}

TEST(QuickLook, ToggleFollowAndKeys)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.png"));
    const QString b = dir.filePath(QStringLiteral("b.png"));
    ASSERT_TRUE(TestPictures::write(a, 20, 20));
    ASSERT_TRUE(TestPictures::write(b, 20, 20));
    QuickLookPanel::install();
    QuickLook& look = QuickLook::shared();
    // An empty list closes a visible panel, while the same call on a hidden one does nothing, as
    // checked next.
    if (look.isVisible())
        look.toggle({}, {});

    // Nothing to show: nothing happens while hidden.
    look.toggle({}, {});
    EXPECT_FALSE(look.isVisible());

    QList<int> steps;
    look.toggle({a}, [&](int step) { steps.append(step); });
    ASSERT_TRUE(look.isVisible());
    ASSERT_TRUE(waitUntil([] { return !QuickLookPanel::shared()->isReading(); })); // the item is read on the pool
    EXPECT_EQ(QuickLookPanel::shared()->preview()->url(), a);
    EXPECT_EQ(look.previewItem(0), a);
    EXPECT_EQ(look.previewItem(1), std::nullopt);
    EXPECT_EQ(look.previewItem(-1), std::nullopt);

    // Up and Down go to the move; others are the panel's own.
    QTest::keyClick(QuickLookPanel::shared(), Qt::Key_Down);
    QTest::keyClick(QuickLookPanel::shared(), Qt::Key_Up);
    // The move gets the direction as a step, 1 for Down and -1 for Up, in the order of the key
    // presses.
    EXPECT_EQ(steps, (QList<int>{1, -1}));
    EXPECT_FALSE(look.handleKey(Qt::Key_Left));

    // Following: the same list does not reload; another one swaps the item.
    const int reloads = look.reloads();
    look.follow({a});
    EXPECT_EQ(look.reloads(), reloads);
    look.follow({b});
    ASSERT_TRUE(waitUntil([] { return !QuickLookPanel::shared()->isReading(); }));
    EXPECT_EQ(QuickLookPanel::shared()->preview()->url(), b);
    saveArtifactOn(*QuickLookPanel::shared(), Qt::white, QStringLiteral("quick-look-panel.png"));

    // Toggling again hides it; a hidden panel never follows.
    look.toggle({a}, {});
    // The panel shows b by now and the call names a. It still hides instead of swapping the item:
    // while the panel is visible, toggle() closes it whatever the list holds.
    EXPECT_FALSE(look.isVisible());
    look.follow({a});
    // The list still holds b, the last item followed while visible, which shows that the follow()
    // with a was ignored.
    EXPECT_EQ(look.urls(), QList<QString>{b});
}

TEST(QuickLook, TextNotesAndGridsShowReadOnlyInThePreviewsViewers)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    const QString note = dir.filePath(QStringLiteral("note.md"));
    const QString picture = dir.filePath(QStringLiteral("pic.png"));
    ASSERT_TRUE(writeLookFile(text, "alpha"));
    ASSERT_TRUE(writeLookFile(note, "# Note\n\n- [ ] task\n"));
    ASSERT_TRUE(TestPictures::write(picture, 20, 20));
    WindowState window(dir.path());
    QuickLookPanel::install();
    QuickLook& look = QuickLook::shared();
    if (look.isVisible())
        look.toggle({}, {});
    const AppCommand* command = CommandCatalog::command(u"quickLook");
    ASSERT_NE(command, nullptr);
    // Nothing is selected in this window for the whole test, so the command can only become
    // enabled further down because the panel is open.
    ASSERT_TRUE(window.selectedURLs().isEmpty());
    EXPECT_FALSE(command->isEnabled(window));

    look.setWindow(&window);
    look.toggle({text, note, picture}, {});
    ASSERT_TRUE(look.isVisible());
    QuickLookPanel& panel = *QuickLookPanel::shared();
    // The content is null until the item has been read, and the viewer may exist before its text
    // has arrived. Waiting for the text itself covers both stages.
    ASSERT_TRUE(waitUntil([&] {
        auto* shown = panel.content() ? qobject_cast<TextPreview*>(panel.content()->documentView()) : nullptr;
        return shown && shown->textView()->toPlainText() == QStringLiteral("alpha");
    }));
    EXPECT_TRUE(panel.content()->isReadOnly());
    // The panel has two places to show an item: content() for text and notes, preview() for the
    // rest. Here the second is hidden; at the picture below the roles change and content() is
    // null.
    EXPECT_FALSE(panel.preview()->isVisible());
    // The window's mode does not reach it: it stays a preview.
    window.setDocumentMode(DocumentMode::edit);
    // The expected result is that nothing changes, which leaves no condition to wait for. Events
    // run for 100 ms instead, to give a wrong switch to the editor time to happen.
    drainEvents(100);
    EXPECT_TRUE(qobject_cast<TextPreview*>(panel.content()->documentView()));
    window.setDocumentMode(DocumentMode::preview);

    QTest::keyClick(&panel, Qt::Key_Right);
    ASSERT_TRUE(waitUntil([&] { return !panel.isReading(); }));
    ASSERT_NE(panel.content(), nullptr);
    EXPECT_EQ(panel.content()->item().url, note);
    EXPECT_EQ(panel.content()->kind(), PreviewKind::markdown);

    // A picture goes to the panel's own renderers.
    QTest::keyClick(&panel, Qt::Key_Right);
    ASSERT_TRUE(waitUntil([&] { return !panel.isReading(); }));
    EXPECT_EQ(panel.content(), nullptr);
    EXPECT_TRUE(panel.preview()->isVisible());
    EXPECT_EQ(panel.preview()->url(), picture);

    // Open with nothing selected, the window's command still closes it.
    EXPECT_TRUE(command->isEnabled(window));
    command->run(window);
    EXPECT_FALSE(look.isVisible());
    EXPECT_FALSE(command->isEnabled(window));
}

TEST(QuickLook, ChromeTakesTheNewAppearanceWhileOpen)
{
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("data.bin"));
    ASSERT_TRUE(writeLookFile(other, QByteArray(100, '\0')));
    ApplicationAppearance& appearance = ApplicationAppearance::shared();
    // The appearance is shared by the whole process, so the value found here is put back at the
    // end for the tests that follow.
    const std::optional<ApplicationAppearance::Appearance> before = appearance.appearance();
    appearance.setAppearance(ApplicationAppearance::Appearance::light);
    QuickLookPanel::install();
    QuickLook& look = QuickLook::shared();
    if (look.isVisible())
        look.toggle({}, {});
    look.toggle({other}, {});
    ASSERT_TRUE(look.isVisible());
    QuickLookPanel& panel = *QuickLookPanel::shared();
    ASSERT_TRUE(waitUntil([&] { return !panel.isReading(); }));
    ASSERT_EQ(panel.preview()->shownRenderer(), QuickLookPreview::Renderer::card);
    const auto labels = panel.preview()->contentView()->findChildren<QLabel*>();
    // The loop below reads the labels by position, the name first and the kind second, so the
    // count has to be right before they are indexed.
    ASSERT_EQ(labels.size(), 2);   // the name and the kind with the size

    // The title and the card's texts turn with the appearance, the panel staying open.
    for (const bool dark : {true, false}) {
        // The panel opened in light, so going to dark first makes both turns real changes. The
        // colours are read straight after the call, which means the labels have to be updated
        // before it returns.
        appearance.setAppearance(dark ? ApplicationAppearance::Appearance::dark : ApplicationAppearance::Appearance::light);
        EXPECT_EQ(panel.titleLabel()->palette().color(QPalette::WindowText), Theme::text.color(dark)) << dark;
        EXPECT_EQ(labels[0]->palette().color(QPalette::WindowText), Theme::text.color(dark)) << dark;
        EXPECT_EQ(labels[1]->palette().color(QPalette::WindowText), Theme::textTertiary.color(dark)) << dark;
    }
    look.toggle({other}, {});
    appearance.setAppearance(before);
}
