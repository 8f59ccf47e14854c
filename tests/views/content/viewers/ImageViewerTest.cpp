/*
 * Tests the image viewer from the zoom arithmetic up to the complete preview with its controls and
 * details bar. ImageZoom holds the published state, ImageScrollView decodes and places the picture
 * and writes into that state, and the buttons act on the view through it. Decoding runs in the
 * background and in stages, first at the fitted size and then in full when the zoom needs more
 * pixels, so the tests wait for a state and count the decodes started. The strips under the
 * picture are tested alone first, then as part of ImagePreview, which shows them once its facts
 * are in.
 */
#include "views/content/viewers/ImagePreview.h"
#include "views/content/viewers/ImageScrollView.h"
#include "views/content/viewers/ImageZoom.h"
#include "views/content/viewers/PaletteStrip.h"
#include "views/content/viewers/PhotoDetailsBar.h"
#include "views/content/viewers/ZoomControls.h"

#include "platform/desktop/Pasteboard.h"
#include "services/preview/PreviewKind.h"
#include "services/toasts/Toasts.h"
#include "views/controls/buttons/HoverButton.h"

#include "EventLoop.h"
#include "TestPictures.h"
#include "TreeBuilder.h"
#include "WidgetImages.h"

#include <QClipboard>
#include <QFileInfo>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

FileItem imageItem(const QString& path)
{
    return FileItem(path);
}

} // namespace

TEST(ImageZoom, StepsAndPercentages)
{
    // A fresh state already reads as fitted at 100%, so isLoaded is what tells it from one with a
    // picture.
    const ImageZoom fresh;
    EXPECT_EQ(fresh.magnification(), 1.0);
    EXPECT_TRUE(fresh.isFitted());
    EXPECT_FALSE(fresh.isLoaded());

    // An empty optional means there is no further step in that direction.
    struct Case {
        double from;
        std::optional<double> in;
        std::optional<double> out;
    };
    // 16 is the largest step and 0.05 the smallest, and a value below the smallest can still step
    // in to it. 1.005 counts as 1: stepping out gives 0.75, where an exact comparison would stop
    // at 1.
    const Case cases[] = {
        {16, std::nullopt, 12},  {0.05, 0.1, std::nullopt}, {0.02, 0.05, std::nullopt},
        {1.005, 1.5, 0.75},      {1, 1.5, 0.75},            {0.33, 0.5, 0.25},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImageZoom::stepIn(c.from), c.in) << c.from;
        EXPECT_EQ(ImageZoom::stepOut(c.from), c.out) << c.from;
    }
    EXPECT_EQ(ImageZoom::percent(0.333), QStringLiteral("33%"));
    // 12.5 rounds up to 13, and 33.3 above goes down to 33.
    EXPECT_EQ(ImageZoom::percent(0.125), QStringLiteral("13%"));
    EXPECT_EQ(ImageZoom::percent(16), QStringLiteral("1600%"));

    // Publishing the same value twice notifies once.
    ImageZoom zoom;
    QSignalSpy spy(&zoom, &ImageZoom::magnificationChanged);
    zoom.setMagnification(0.5);
    zoom.setMagnification(0.5);
    EXPECT_EQ(spy.count(), 1);
    // Without a view the buttons do nothing.
    zoom.zoomIn();
    // The spy count was taken before this call. What matters here is that a null view is tolerated
    // and the value stays as it was.
    EXPECT_EQ(zoom.magnification(), 0.5);
}

// A shown view of 1200 × 900 linked to its zoom state, shared by the tests of one picture on
// screen.
class ImageScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The link has to be made both ways: the view publishes its magnification and loaded state
        // into zoom, and the buttons reach the view through zoom.view.
        view.setZoomState(&zoom);
        zoom.view = &view;
        // Without an animation a zoom lands at once, so the tests can read the magnification right
        // after the call.
        view.setZoomDuration(0);
        view.resize(1200, 900);
        view.show();
        // The first decode waits until the view is on screen, so the tests must not start before
        // that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    QString picture(const QString& name, int width, int height, QImageIOHandler::Transformations turn = {},
                    QColor colour = QColor(30, 120, 200))
    {
        const QString path = dir.filePath(name);
        // EXPECT rather than ASSERT, because a fatal check cannot be used in a function that
        // returns a value. The path comes back even if the write failed.
        EXPECT_TRUE(TestPictures::write(path, width, height, turn, colour));
        return path;
    }
    // Asks for a picture and waits until it is shown. The fixed default date means that two calls
    // with the same path ask for the same picture.
    bool showAndWait(const QString& path, const QDateTime& date = QDateTime::fromSecsSinceEpoch(1000))
    {
        QSignalSpy shown(&view, &ImageScrollView::pictureShown);
        view.show(path, date);
        // wait() counts just the signals that arrive while it runs. If the picture was there
        // before, the wait runs out and the loaded state decides.
        return shown.wait(5000) || zoom.isLoaded();
    }

    QTemporaryDir dir;
    // Declared before the view and so destroyed after it: the view holds a pointer to this state.
    ImageZoom zoom;
    ImageScrollView view;
};

TEST_F(ImageScrollViewTest, FitsCentresAndDecodesOncePerFileAndDate)
{
    const QString path = picture(QStringLiteral("small.png"), 1000, 800);
    ASSERT_TRUE(showAndWait(path));
    // Sizes on screen are logical, while the file counts pixels. At a ratio of 2 the 1000 × 800
    // picture covers 500 × 400.
    const double scale = view.devicePixelRatioF();
    EXPECT_EQ(view.pixelSize(), QSizeF(1000, 800));
    EXPECT_EQ(view.canvasSize(), QSizeF(1000 / scale, 800 / scale));
    EXPECT_TRUE(zoom.isLoaded());
    EXPECT_TRUE(zoom.isFitted());
    // Fitting shrinks but does not enlarge. At a ratio of 1 the candidates are 1, 1200 / 1000 =
    // 1.2 and 900 / 800 = 1.125, so the picture stays at 1.
    EXPECT_DOUBLE_EQ(zoom.magnification(), std::min({1.0, 1200 / view.canvasSize().width(), 900 / view.canvasSize().height()}));
    // Centred: equal room on both sides.
    const QPointF corner = view.origin();
    // Twice the left margin plus the shown width must fill the viewport: 2 × 100 + 1000 = 1200 at
    // a ratio of 1.
    EXPECT_NEAR(corner.x() * 2 + view.canvasSize().width() * view.magnification(), view.viewport()->width(), 1);

    // The same file and date again: no new decode; a later date decodes again, unloading in between.
    const int decodes = view.decodesStarted();
    view.show(path, QDateTime::fromSecsSinceEpoch(1000));
    EXPECT_EQ(view.decodesStarted(), decodes);
    // Connected while the first picture is loaded, so the first change it sees is the unloading.
    QSignalSpy loaded(&zoom, &ImageZoom::isLoadedChanged);
    ASSERT_TRUE(showAndWait(path, QDateTime::fromSecsSinceEpoch(2000)));
    EXPECT_EQ(view.decodesStarted(), decodes + 1);
    EXPECT_GE(loaded.count(), 2);   // false, then true

    // A picture decoded whole never gets a full decode.
    view.zoom(16);
    // Gives a wrongly started decode time to show up before the counter is read.
    drainEvents(100);
    EXPECT_FALSE(view.isLoadingFull());
    EXPECT_EQ(view.decodesStarted(), decodes + 1);
    EXPECT_FALSE(view.isSmooth());   // magnified far: nearest neighbour
}

TEST_F(ImageScrollViewTest, OrientationAlphaAndUndecodableFiles)
{
    // Stored 400 × 300 with a quarter turn: shown upright, 300 × 400.
    const QString turned = picture(QStringLiteral("turned.jpg"), 400, 300, QImageIOHandler::TransformationRotate90);
    // The rotation is stored as metadata in the file, so the reported size must already have width
    // and height exchanged.
    ASSERT_TRUE(showAndWait(turned));
    EXPECT_EQ(view.pixelSize(), QSizeF(300, 400));
    EXPECT_FALSE(view.hasAlpha());

    const QString clear = picture(QStringLiteral("clear.png"), 100, 100, {}, QColor(255, 0, 0, 100));
    ASSERT_TRUE(showAndWait(clear));
    EXPECT_TRUE(view.hasAlpha());

    // Garbage under an image extension: nothing on screen, never loaded.
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written under a PNG name, but without anything a decoder could recognise.
    file.write(QByteArray(5000, 'x'));
    file.close();
    // The state still says loaded from the picture before. show() must clear that by itself, at
    // once, and the second check makes sure that a late result does not set it again.
    view.show(broken, QDateTime::fromSecsSinceEpoch(5));
    EXPECT_FALSE(zoom.isLoaded());
    drainEvents(300);
    EXPECT_FALSE(zoom.isLoaded());
}

// A palette picture with translucent colours keeps them, undithered, at
// every zoom: in the first decode, fitted to the view, and in the full one.
TEST_F(ImageScrollViewTest, APalettePictureKeepsItsTransparencyAtEveryZoom)
{
    // The helper returns several pictures, and the check below makes sure that the last one is
    // translucent.
    const QImage clear = TestPictures::palettePictures(3000, 2000).last().image;
    ASSERT_TRUE(clear.hasAlphaChannel());
    const QString path = dir.filePath(QStringLiteral("clear.png"));
    ASSERT_TRUE(clear.save(path));
    // Read back from disk, so the comparison is with what the file holds and not with the image in
    // memory.
    const QImage stored(path);
    ASSERT_TRUE(showAndWait(path));
    // The first decode must be smaller than the file, or the second round below would repeat the
    // first.
    ASSERT_LT(view.decodedWidth(), 3000);
    // Fitted has to come first: once the full decode is in, the reduced picture is no longer the
    // one shown.
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full" : "fitted");
        if (full) {
            view.zoom(1);
            ASSERT_TRUE(waitUntil([&] { return view.decodedWidth() == 3000; }, 20000));
        }
        EXPECT_TRUE(view.hasAlpha());
        const QImage shown = view.smallestPicture();
        // The reference is scaled in full colour to the size of the decoded picture. Dithering or
        // lost transparency would push the difference over the limit.
        EXPECT_LT(TestPictures::difference(shown, TestPictures::fullColourResize(stored, shown.size())), 0.02);
    }
}

TEST_F(ImageScrollViewTest, DoubleClickButtonsAndFullDecode)
{
    const QString path = picture(QStringLiteral("big.jpg"), 4000, 3000);
    ASSERT_TRUE(showAndWait(path));
    // First decoded at the size it takes fitted into the view.
    EXPECT_NEAR(view.decodedWidth(), view.maximumViewportSize().width() * view.devicePixelRatioF(), 1);
    const double fitted = zoom.magnification();
    // Fitted and actual size must clearly differ, or the toggling below could not be told apart.
    ASSERT_LT(fitted, 0.99);

    // The percentage button: "Fit · n%", then actual size, then fitted again.
    ZoomControls controls(zoom);
    EXPECT_EQ(controls.percentButton()->text(), QStringLiteral("Fit · ") + ImageZoom::percent(fitted));
    EXPECT_EQ(controls.percentButton()->toolTip(), QStringLiteral("Actual Size (or double-click the picture)"));
    QTest::mouseClick(controls.percentButton(), Qt::LeftButton);
    EXPECT_EQ(zoom.magnification(), 1.0);
    EXPECT_FALSE(zoom.isFitted());
    EXPECT_EQ(controls.percentButton()->text(), QStringLiteral("100%"));
    EXPECT_EQ(controls.percentButton()->toolTip(), QStringLiteral("Fit (or double-click the picture)"));
    // At actual size the screen needs more than the decoded pixels: one full decode.
    ASSERT_TRUE(waitUntil([&] { return view.decodedWidth() == 4000; }, 20000));
    // Taken after the full decode has arrived. From here on the number must not change, whatever
    // zooming follows.
    const int decodes = view.decodesStarted();
    QTest::mouseClick(controls.percentButton(), Qt::LeftButton);
    EXPECT_TRUE(zoom.isFitted());
    // The fitted value is worked out again and has to match the first one, as the view has not
    // changed its size.
    EXPECT_DOUBLE_EQ(zoom.magnification(), fitted);

    // Zoom buttons step and leave the picture unfitted; none finds no step at 16.
    QTest::mouseClick(controls.zoomInButton(), Qt::LeftButton);
    EXPECT_EQ(zoom.magnification(), *ImageZoom::stepIn(fitted));
    EXPECT_FALSE(controls.percentButton()->text().startsWith(QStringLiteral("Fit")));
    view.zoom(16);
    // At 16 there is no step in, so the click must change nothing, and not even bring the controls
    // to refresh.
    const int refreshes = controls.refreshes();
    QTest::mouseClick(controls.zoomInButton(), Qt::LeftButton);
    EXPECT_EQ(zoom.magnification(), 16);
    EXPECT_EQ(controls.refreshes(), refreshes);

    // Double-click: fitted → 100% around the clicked spot; again → fitted; from 50% → 100%.
    view.fit();
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.viewport()->rect().center());
    EXPECT_EQ(zoom.magnification(), 1.0);
    EXPECT_FALSE(zoom.isFitted());
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.viewport()->rect().center());
    EXPECT_TRUE(zoom.isFitted());
    // Neither fitted nor at 100%: a double click from any other zoom goes to actual size, not back
    // to fitted.
    view.zoom(0.5);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.viewport()->rect().center());
    EXPECT_EQ(zoom.magnification(), 1.0);
    EXPECT_EQ(view.decodesStarted(), decodes);   // never a second full decode
}

TEST_F(ImageScrollViewTest, FirstDecodeWaitsForTheViewAndFollowsItWhileFitted)
{
    const QString path = picture(QStringLiteral("wide.jpg"), 4800, 2400);
    // Needs a view of its own, because the fixture's is already on screen.
    ImageScrollView other;
    ImageZoom otherZoom;
    other.setZoomState(&otherZoom);
    other.setZoomDuration(0);
    other.resize(600, 400);
    // Not on screen yet: the decode waits for the view's size.
    other.show(path, QDateTime::fromSecsSinceEpoch(1000));
    // Having been given a size is not enough; the decode starts once the view is shown.
    EXPECT_EQ(other.decodesStarted(), 0);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    ASSERT_TRUE(waitUntil([&] { return otherZoom.isLoaded(); }));
    EXPECT_EQ(other.decodesStarted(), 1);
    const double scale = other.devicePixelRatioF();
    // The width is the tighter side, 600 / 4800 = 0.125 against 400 / 2400 = 0.167, so the picture
    // is as wide as the view.
    EXPECT_NEAR(other.decodedWidth(), 600 * scale, 1);

    // A fitted view that grows gets a decode at its new fitted size, not the full one.
    other.resize(1200, 800);
    // The margin of one pixel keeps the old decode from passing for the new one.
    ASSERT_TRUE(waitUntil([&] { return other.decodedWidth() > 600 * scale + 1; }));
    // The fitted decode follows the view up to a fixed limit, so on a dense screen the limit may
    // be what counts.
    EXPECT_NEAR(other.decodedWidth(), std::min(1200 * scale, double(ImageScrollView::firstStageMaxPixels)), 1);
    EXPECT_EQ(other.decodesStarted(), 2);
    EXPECT_FALSE(other.isLoadingFull());
    EXPECT_TRUE(otherZoom.isFitted());

    // Zooming in past it: the full decode.
    other.zoom(1.0);
    ASSERT_TRUE(waitUntil([&] { return other.decodedWidth() == 4800; }, 20000));
    EXPECT_EQ(other.decodesStarted(), 3);
}

TEST_F(ImageScrollViewTest, SmallPictureDoubleClickAndDrag)
{
    const QString path = picture(QStringLiteral("tiny.png"), 200, 100);
    ASSERT_TRUE(showAndWait(path));
    // The view has room for six times this width, but fitting does not enlarge, so fitted and
    // actual size are the same number here.
    EXPECT_EQ(zoom.magnification(), 1.0);
    EXPECT_TRUE(zoom.isFitted());
    const QPointF centred = view.origin();
    // Dragging a picture smaller than the view leaves it centred.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(600, 450));
    QTest::mouseMove(view.viewport(), QPoint(500, 400));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(500, 400));
    EXPECT_EQ(view.origin(), centred);
    // Double-click at 100% fitted only clears the fitted state; again fits.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, QPoint(600, 450));
    EXPECT_EQ(zoom.magnification(), 1.0);
    // The magnification is 1 either way, so the fitted flag is the one sign of the change.
    EXPECT_FALSE(zoom.isFitted());
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, QPoint(600, 450));
    EXPECT_TRUE(zoom.isFitted());
}

TEST(PhotoDetailsBar, PartsTooltipsAndMap)
{
    PhotoDetails onlyDate;
    // A fixed time zone keeps the moment the same on each machine. The text itself depends on the
    // locale, so it is just required not to be empty.
    onlyDate.taken = QDateTime(QDate(2024, 6, 1), QTime(14, 30), QTimeZone::utc());
    PhotoDetailsBar dated(onlyDate);
    EXPECT_FALSE(dated.dateText().isEmpty());
    EXPECT_TRUE(dated.cameraText().isEmpty());
    // There is no button without a place, so callers must expect null.
    EXPECT_EQ(dated.mapButton(), nullptr);

    PhotoDetails full;
    full.camera = QStringLiteral("Orrim X");
    full.aperture = QStringLiteral("ƒ/2");
    full.iso = QStringLiteral("ISO 400");
    full.place = PhotoDetails::Place{-33.8568, 151.2153};
    PhotoDetailsBar bar(full);
    EXPECT_EQ(bar.cameraTooltip(), QStringLiteral("Orrim X"));   // no lens: the camera again
    // Missing parts leave no gap: focal length and shutter are unset, and the two that remain are
    // joined by two spaces.
    EXPECT_EQ(bar.exposureText(), QStringLiteral("ƒ/2  ISO 400"));
    ASSERT_NE(bar.mapButton(), nullptr);
    // Coordinates are written with five decimals, so -33.8568 gains a zero.
    EXPECT_EQ(bar.mapButton()->toolTip(), QStringLiteral("Where it was taken: -33.85680, 151.21530. Opens on a map"));
    full.lens = QStringLiteral("Orrim 50mm f/1.8");
    // A new bar is built from the changed details, and now the lens takes the place of the camera
    // name.
    EXPECT_EQ(PhotoDetailsBar(full).cameraTooltip(), QStringLiteral("Orrim 50mm f/1.8"));
}

TEST(PhotoDetailsBar, PartsTakeTheirWidthAndAreShortenedOnlyWhenTheRowIsNarrow)
{
    PhotoDetails details;
    details.camera = QStringLiteral("Orrim X100 Mark II");
    details.focalLength = QStringLiteral("50 mm");
    details.aperture = QStringLiteral("ƒ/2.8");
    details.shutter = QStringLiteral("1/250 s");
    details.iso = QStringLiteral("ISO 400");
    details.taken = QDateTime(QDate(2024, 6, 1), QTime(14, 30), QTimeZone::utc());
    details.place = PhotoDetails::Place{48.8584, 2.2945};
    // Gathers the texts the labels show at the moment, which may be shortened. Empty labels are
    // left out, so the list holds the parts alone.
    const auto shownTexts = [](PhotoDetailsBar& bar) {
        QStringList texts;
        for (const QLabel* label : bar.findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts.append(label->text());
        return texts;
    };
    // In the order in which the bar lays them out, as the lists are compared index by index below.
    const QStringList whole{*details.camera, PhotoDetailsBar::exposure(details), PhotoDetailsBar::date(*details.taken)};

    PhotoDetailsBar wide(details);
    wide.resize(900, PhotoDetailsBar::barHeight);
    wide.show();
    // Lets the layout run, since the labels have no final width before that.
    QApplication::processEvents();
    // Every part whole: none cut off, however long (the exposure is the longest).
    EXPECT_EQ(shownTexts(wide), whole);
    for (const QLabel* label : wide.findChildren<QLabel*>())
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();

    PhotoDetailsBar narrow(details);
    narrow.resize(360, PhotoDetailsBar::barHeight);
    narrow.show();
    QApplication::processEvents();
    const QStringList shown = shownTexts(narrow);
    // A part may be shortened but not dropped. The loop also needs this, because it uses the same
    // index in both lists.
    ASSERT_EQ(shown.size(), 3);
    bool shortened = false;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // Each shown text is its part's text or a start of it with an ellipsis.
        if (shown.at(i) != whole.at(i)) {
            shortened = true;
            // The ellipsis is a single character, so taking one off the end leaves the part of the
            // text that was kept.
            ASSERT_TRUE(shown.at(i).endsWith(QChar(0x2026))) << shown.at(i).toStdString();
            EXPECT_TRUE(whole.at(i).startsWith(shown.at(i).chopped(1))) << shown.at(i).toStdString();
        }
    }
    // Makes sure that 360 is really too narrow; otherwise the loop would have nothing to check.
    EXPECT_TRUE(shortened);
    EXPECT_EQ(narrow.exposureText(), whole.at(1)); // the whole text stays the part's
    ASSERT_NE(narrow.mapButton(), nullptr);
    // The texts give way and the button does not: it keeps its full width and stays inside the
    // bar.
    EXPECT_GE(narrow.mapButton()->width(), narrow.mapButton()->sizeHint().width());
    EXPECT_LE(narrow.mapButton()->geometry().right(), narrow.width());
}

TEST(PaletteStrip, CodesTooltipsHoverAndCopy)
{
    const ColorPalette::Swatch blue{10, 171, 255, 0.42};
    const ColorPalette::Swatch black{0, 0, 0, 0.004};
    // Two hex digits per channel, zero-padded and in capitals: 10 is 0A, 171 is AB and 255 is FF.
    EXPECT_EQ(PaletteStrip::hexCode(blue), QStringLiteral("#0AABFF"));
    EXPECT_EQ(PaletteStrip::tooltip(blue), QStringLiteral("#0AABFF · 42% · click to copy"));
    // The share is rounded to whole percent: 0.4 goes to 0, and 0.5 on the next line goes up to 1.
    EXPECT_EQ(PaletteStrip::tooltip(black), QStringLiteral("#000000 · 0% · click to copy"));
    EXPECT_EQ(PaletteStrip::tooltip({0, 0, 0, 0.005}), QStringLiteral("#000000 · 1% · click to copy"));
    EXPECT_EQ(PaletteStrip::tooltip({0, 0, 0, 1}), QStringLiteral("#000000 · 100% · click to copy"));

    PaletteStrip strip({blue, black});
    strip.resize(strip.sizeHint());
    strip.show();
    // The width with nothing hovered, to compare with the wider strip once a code is showing.
    const int narrow = strip.sizeHint().width();
    // Sliding from one swatch onto the next keeps the new one, whichever event comes first.
    strip.enter(blue);
    strip.enter(black);
    // This leave comes late and names a swatch that is no longer the hovered one, so it must not
    // clear the new one.
    strip.leave(blue);
    EXPECT_EQ(strip.hovered(), black);
    strip.leave(black);
    EXPECT_FALSE(strip.hovered());
    QTest::mouseMove(&strip, strip.circle(0).center().toPoint());
    EXPECT_EQ(strip.hovered(), blue);
    EXPECT_GT(strip.sizeHint().width(), narrow);   // the code after the last swatch

    // A click copies the code as text alone and says so.
    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.circle(1).center().toPoint());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("#000000"));
    // The exact list matters: a further format, such as a colour or rich text, would change what a
    // paste inserts elsewhere.
    EXPECT_EQ(data->formats(), QStringList{QStringLiteral("text/plain")});
    // The toasts are shared by the whole process, so the test looks at the last one instead of
    // counting.
    ASSERT_FALSE(Toasts::shared().items().isEmpty());
    EXPECT_EQ(Toasts::shared().items().last().message, QStringLiteral("Copied #000000"));
    EXPECT_EQ(Toasts::shared().items().last().symbol, QStringLiteral("eyedropper"));
}

TEST(ImagePreview, PictureControlsAndBar)
{
    EXPECT_TRUE(PreviewKind(FileItem()) != PreviewKind::image);
    QTemporaryDir dir;
    // The extension is in capitals, so the kind must be found without regard to case.
    const QString upper = dir.filePath(QStringLiteral("PIER.JPG"));
    ASSERT_TRUE(TestPictures::write(upper, 640, 480));
    EXPECT_EQ(PreviewKind(imageItem(upper)), PreviewKind::image);
    for (const char* other : {"a.gif", "a.svg", "a.pdf"})
        EXPECT_FALSE(ImagePreview::extensions().contains(QFileInfo(QString::fromLatin1(other)).suffix()));

    ImagePreview preview(imageItem(upper));
    preview.resize(600, 500);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    // There is nothing to zoom until the picture is loaded.
    EXPECT_FALSE(preview.zoomControls()->isVisible());
    // Connected before the first wait, because the facts may arrive while the picture is still
    // loading.
    QSignalSpy facts(&preview, &ImagePreview::factsShown);
    ASSERT_TRUE(waitUntil([&] { return preview.zoom().isLoaded(); }));
    EXPECT_TRUE(preview.zoomControls()->isVisible());
    // The capsule sits 10 points in from the picture's bottom trailing corner.
    ASSERT_TRUE(facts.count() > 0 || facts.wait(5000));
    // A plain picture without metadata: the swatches, no details.
    ASSERT_NE(preview.bar(), nullptr);
    EXPECT_NE(preview.paletteStrip(), nullptr);
    EXPECT_EQ(preview.detailsBar(), nullptr);
    EXPECT_EQ(preview.bar()->height(), 31);
    saveArtifactOn(preview, Qt::white, QStringLiteral("image-preview.png"));

    // A fully transparent picture without metadata: no bar at all.
    const QString clear = dir.filePath(QStringLiteral("clear.png"));
    ASSERT_TRUE(TestPictures::write(clear, 64, 64, {}, QColor(0, 0, 0, 0)));
    ImagePreview empty(imageItem(clear));
    QSignalSpy emptyFacts(&empty, &ImagePreview::factsShown);
    empty.resize(300, 300);
    empty.show();   // the palette comes from the picture the view decodes once on screen
    // The signal comes even when there is nothing to show, so an empty bar can be told from facts
    // still on their way.
    ASSERT_TRUE(emptyFacts.wait(5000));
    EXPECT_EQ(empty.bar(), nullptr);

    // The same file with a later date: the old bar stays until the new facts are in.
    QWidget* oldBar = preview.bar();
    FileItem later = imageItem(upper);
    // The file itself is untouched; the later date alone makes it count as changed.
    later.modified = later.modified.addSecs(60);
    preview.setItem(later);
    // The same widget, not merely an equal one: replacing it too early would make the bar flicker
    // or jump.
    EXPECT_EQ(preview.bar(), oldBar);
    EXPECT_FALSE(preview.zoom().isLoaded());
    ASSERT_TRUE(facts.wait(5000));
    ASSERT_TRUE(waitUntil([&] { return preview.zoom().isLoaded(); }));
}

TEST(ImagePreview, APictureThatCannotBeReadSaysSo)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.png"));
    ASSERT_TRUE(TestPictures::write(good, 64, 64));
    QByteArray truncated;
    {
        QFile whole(good);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        // The signature takes 8 bytes and the header chunk 25, together 33, so 7 bytes of the next
        // chunk follow. The file is recognised as a PNG but holds no picture data.
        truncated = whole.read(40); // the header and part of the first chunk
    }
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Two kinds of failure: one file is not a picture at all, the other starts as one and breaks
    // off. Both must end in the same notice.
    for (const Case& fake : {Case{"text.png", "just some words\n"}, Case{"cut.png", truncated}}) {
        const QString path = dir.filePath(QString::fromLatin1(fake.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fake.bytes);
        // Closed before the preview is made, so the bytes are no longer held in the write buffer.
        file.close();
        ImagePreview preview(imageItem(path));
        preview.resize(400, 300);
        preview.show();
        EXPECT_TRUE(waitUntil([&] { return preview.failureLabel()->isVisible(); })) << fake.name;
        EXPECT_EQ(preview.failureLabel()->text(), QStringLiteral("Couldn't read this image"));
        EXPECT_FALSE(preview.zoomControls()->isVisible());
    }
    // The counterpart: the whole file the cut one came from loads, and the notice stays hidden.
    ImagePreview shown(imageItem(good));
    shown.resize(400, 300);
    shown.show();
    ASSERT_TRUE(waitUntil([&] { return shown.zoom().isLoaded(); }));
    EXPECT_FALSE(shown.failureLabel()->isVisible());
}
