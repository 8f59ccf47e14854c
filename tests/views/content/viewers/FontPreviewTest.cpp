/*
 * Runs FontPreview against real font files written into a temporary folder, then goes down a layer
 * to the sheet it shows and the glyph store that sheet draws from. Collections are assembled in
 * memory from installed single fonts, so the number and order of faces are known beforehand. A
 * preview reads its file in the background and reports through facesShown, so each test waits for
 * that signal before it looks at faces, sheet or buttons. FaceGlyphs and FaceSheet are also driven
 * directly, with damaged or missing fonts. The last test installs a font into the user's fonts
 * folder and undoes it.
 */
#include "views/content/viewers/FontPreview.h"

#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "platform/media/FontFile.h"
#include "services/themes/Theme.h"
#include "support/UndoManager.h"
#include "views/content/viewers/FaceGlyphs.h"
#include "views/content/viewers/FaceSheet.h"
#include "views/controls/buttons/TollinButton.h"
#include "views/controls/fields/TollinField.h"

#include "EventLoop.h"
#include "PaneTestSupport.h"
#include "TreeBuilder.h"
#include "WidgetImages.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

namespace {

// The font the fixture depends on. Tests that also need the serif face check for it themselves.
const QString dejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// A font collection of the given single fonts, table offsets moved to where each now stands.
QByteArray fontCollection(const QList<QByteArray>& fonts)
{
    // A collection starts with a tag, a version and a font count of four bytes each, then one
    // four-byte offset per font: two fonts make 20 bytes, four make 28.
    const qsizetype headerSize = 12 + 4 * fonts.size();
    QByteArray out(headerSize, '\0');
    memcpy(out.data(), "ttcf", 4);
    // Font files store their numbers big-endian, whatever the byte order of the machine.
    qToBigEndian<quint32>(0x00010000, out.data() + 4);
    qToBigEndian<quint32>(quint32(fonts.size()), out.data() + 8);
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        // Tables must start on four-byte boundaries. Within a font they already do, so it is
        // enough to start each font on one.
        while (out.size() % 4)
            out.append('\0');
        const quint32 base = quint32(out.size());
        qToBigEndian<quint32>(base, out.data() + 12 + 4 * i);
        // A copy, since the same bytes may be passed several times: the patching below detaches it
        // and leaves the caller's array as it was.
        QByteArray font = fonts[i];
        // The table count stands at byte 4 of a single font, and the table records follow its
        // 12-byte header.
        const quint16 tables = qFromBigEndian<quint16>(font.constData() + 4);
        for (quint16 t = 0; t < tables; ++t) {
            // Each record is 16 bytes, with tag and checksum before the offset. For the second
            // table, t = 1, the offset field lies at 12 + 16 + 8 = 36.
            char* offset = font.data() + 12 + 16 * t + 8;
            // Offsets in a collection count from the start of the whole file, so each one grows by
            // the place where its font begins, 20 for the first of two.
            qToBigEndian<quint32>(qFromBigEndian<quint32>(offset) + base, offset);
        }
        out.append(font);
    }
    return out;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFontFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure. The file closes when it goes out of scope, so a preview
    // made afterwards finds the bytes on disk.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Gives each test a folder of its own, so file names such as Sample.ttf can be used again from
// test to test.
class FontPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so the bodies can take the font for
        // granted.
        if (!QFile::exists(dejaVuSans))
            GTEST_SKIP() << "DejaVu Sans is needed";
    }
    // Waits up to ten seconds for the faces. The spy is connected after the preview was built, so
    // this works while the signal comes from the event loop: call it once per preview, before
    // anything else lets events run.
    bool shown(FontPreview& preview)
    {
        QSignalSpy faces(&preview, &FontPreview::facesShown);
        return faces.wait(10000);
    }
    QTemporaryDir dir;
};

TEST_F(FontPreviewTest, OneFaceTwoFacesAndFourFaces)
{
    const QString single = dir.filePath(QStringLiteral("Sample.ttf"));
    ASSERT_TRUE(QFile::copy(dejaVuSans, single));
    FontPreview one(single);
    one.resize(600, 800);
    one.show();
    ASSERT_TRUE(shown(one));
    ASSERT_EQ(one.faces().size(), 1);
    ASSERT_NE(one.sheet(), nullptr);
    // A lone face has neither dividers nor a heading that counts styles.
    EXPECT_EQ(one.sheet()->dividers(), 0);
    EXPECT_TRUE(one.sheet()->stylesHeading().isEmpty());
    EXPECT_EQ(one.sheet()->sampleTexts().size(), 5);   // the five sizes
    EXPECT_EQ(one.sheet()->sampleTexts().first(), FontPreview::defaultSample());
    EXPECT_TRUE(FontPreview::details(one.faces().first()).contains(QStringLiteral(" glyphs")));
    saveArtifactOn(one, Qt::white, QStringLiteral("font-preview.png"));

    // An empty sample: a space in the size rows.
    one.sampleField()->setText(QString());
    EXPECT_EQ(one.sheet()->sampleTexts().first(), QStringLiteral(" "));
    one.sampleField()->setText(QStringLiteral("Hamburgefonstiv"));
    EXPECT_EQ(one.sheet()->sampleTexts().last(), QStringLiteral("Hamburgefonstiv"));

    // The same font repeated makes a collection whose faces are identical. They still count one by
    // one, as nothing merges duplicates.
    const QByteArray font = contents(dejaVuSans);
    const QString pair = dir.filePath(QStringLiteral("Pair.ttc"));
    ASSERT_TRUE(writeFontFile(pair, fontCollection({font, font})));
    FontPreview two(pair);
    ASSERT_TRUE(shown(two));
    EXPECT_EQ(two.faces().size(), 2);
    // The divider count does not grow with the faces: none for one face, two for two, one for
    // four.
    EXPECT_EQ(two.sheet()->dividers(), 2);

    EXPECT_EQ(one.kind(), QStringLiteral("TrueType font"));
    EXPECT_EQ(two.kind(), QStringLiteral("Font collection"));

    const QString four = dir.filePath(QStringLiteral("Four.ttc"));
    ASSERT_TRUE(writeFontFile(four, fontCollection({font, font, font, font})));
    FontPreview many(four);
    ASSERT_TRUE(shown(many));
    EXPECT_EQ(many.sheet()->stylesHeading(), QStringLiteral("4 styles"));
    EXPECT_EQ(many.sheet()->sampleTexts().size(), 5 + 4);   // the first face in full, then four compact rows
    EXPECT_EQ(many.sheet()->dividers(), 1);
    many.setSample(QString());
    // With an empty sample a compact row falls back to the family name, whereas the size rows take
    // a space.
    EXPECT_EQ(many.sheet()->sampleTexts().last(), many.faces().last().family);
}

TEST_F(FontPreviewTest, EachFaceIsDrawnFromItsOwnBytesAndNothingIsRegistered)
{
    const QString serif = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
    if (!QFile::exists(serif))
        GTEST_SKIP() << "DejaVu Serif is needed";
    // Qt sends this signal when fonts are added to or removed from the application. The spy has to
    // exist before the preview does, or an early registration would go unnoticed.
    QSignalSpy fontListChanges(qGuiApp, &QGuiApplication::fontDatabaseChanged);
    const QString path = dir.filePath(QStringLiteral("Mixed.ttc"));
    ASSERT_TRUE(writeFontFile(path, fontCollection({contents(dejaVuSans), contents(serif)})));
    FontPreview preview(path);
    preview.resize(600, 900);
    preview.show();
    ASSERT_TRUE(shown(preview));
    ASSERT_EQ(preview.faces().size(), 2);
    // The two faces differ, so a swapped index or a substitute font shows up in the name. The
    // order is that of the collection.
    EXPECT_EQ(preview.sheet()->drawnFamily(0), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(preview.sheet()->drawnFamily(1), QStringLiteral("DejaVu Serif"));
    // Grabbing paints the sheet, so the count checked next covers drawing as well as loading.
    const QImage drawn = preview.sheet()->grab().toImage();
    EXPECT_EQ(fontListChanges.count(), 0);

    // The characters are inked in their colour.
    const QColor ink(Theme::textSecondary);
    // Rounds outward to whole pixels, so no partly covered row or column is left out.
    const QRect first = preview.sheet()->characterLine(0).toAlignedRect();
    int inked = 0;
    for (int y = first.top(); y <= first.bottom(); ++y)
        for (int x = first.left(); x <= first.right(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            // Adds one for a pixel whose three channel differences sum to less than 12: off by 3
            // in each gives 9 and counts, off by 4 gives 12 and does not. Blended edge pixels
            // mostly drop out, so the total stands for solid ink.
            inked += std::abs(pixel.red() - ink.red()) + std::abs(pixel.green() - ink.green())
                         + std::abs(pixel.blue() - ink.blue())
                     < 12;
        }
    EXPECT_GT(inked, 100);

    // The character lines can be selected and copied; a double click takes a word.
    FaceSheet* sheet = preview.sheet();
    const QRectF letters = sheet->characterLine(0);
    // An empty rectangle would send the clicks below to a meaningless place, so the test stops
    // here.
    ASSERT_FALSE(letters.isEmpty());
    const int y = int(letters.center().y());
    QTest::mousePress(sheet, Qt::LeftButton, {}, QPoint(int(letters.left()) + 1, y));
    // Built by hand to look like a drag as Qt reports it: no button caused the move, but the left
    // one is held. It ends near the sheet's right edge, beyond the last letter, so the selection
    // takes the whole line.
    QMouseEvent drag(QEvent::MouseMove, QPointF(sheet->width() - 2, y), sheet->mapToGlobal(QPointF(sheet->width() - 2, y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sheet, &drag);
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, QPoint(sheet->width() - 2, y));
    EXPECT_EQ(sheet->selectedText(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    QTest::keyClick(sheet, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // The third line holds the digits. Three pixels in lies on the first of them, and as nothing
    // separates them the word is the whole row.
    const QRectF digits = sheet->characterLine(2);
    QTest::mouseDClick(sheet, Qt::LeftButton, {}, QPoint(int(digits.left()) + 3, int(digits.center().y())));
    EXPECT_EQ(sheet->selectedText(), QStringLiteral("0123456789"));
}

TEST_F(FontPreviewTest, LinesAreSetWithFreeTypeForTheScreen)
{
    FaceGlyphs glyphs(contents(dejaVuSans));
    EXPECT_EQ(glyphs.familyName(0), QStringLiteral("DejaVu Sans"));

    // A character the face lacks takes the missing-glyph shape's room; a surrogate pair is one character.
    const QString text = QStringLiteral("A") + QChar(0x6F22) + QStringLiteral("B") + QString::fromUcs4(U"\U0001D11E");
    const GlyphLine line = glyphs.line(0, 24, text, 1);
    ASSERT_FALSE(line.isNull());
    // Edges belong to UTF-16 units, not characters: the text has five units, the last two being
    // one surrogate pair, so there are six edges.
    ASSERT_EQ(line.edges.size(), text.size() + 1);
    // The Han character is surely missing. Whether the last character is missing too is left open.
    EXPECT_GE(line.missing, 1);
    // Edges 1 and 2 enclose the missing character, which must still take up room.
    EXPECT_GT(line.edges[2], line.edges[1]);
    // Edge 4 falls between the two halves of the pair. It equals the pair's left edge, so the
    // first half takes no width.
    EXPECT_EQ(line.edges[3], line.edges[4]);
    ASSERT_FALSE(line.mask.isNull());
    // The mask holds coverage alone, and the colour is applied in a separate step.
    EXPECT_EQ(line.mask.format(), QImage::Format_Alpha8);

    // Pair kerning: "AV" closer than its two letters apart.
    const qreal pair = glyphs.line(0, 56, QStringLiteral("AV"), 1).edges.last();
    const qreal apart = glyphs.line(0, 56, QStringLiteral("A"), 1).edges.last()
                        + glyphs.line(0, 56, QStringLiteral("V"), 1).edges.last();
    EXPECT_LT(pair, apart);

    // On a screen of twice the density: the same logical line, twice the pixels.
    const GlyphLine sharp = glyphs.line(0, 24, QStringLiteral("Hamburg"), 2);
    const GlyphLine plain = glyphs.line(0, 24, QStringLiteral("Hamburg"), 1);
    // Edges are in logical units and hardly change with density. The small tolerances here and for
    // the height leave room for rounding to whole pixels.
    EXPECT_NEAR(sharp.edges.last(), plain.edges.last(), 1.0);
    EXPECT_EQ(sharp.mask.devicePixelRatio(), 2.0);
    EXPECT_NEAR(sharp.mask.height(), 2 * plain.mask.height(), 2);

    // A line made beforehand is the one handed out.
    glyphs.prepare(0, 30, QStringLiteral("Prepared"), 1);
    const GlyphLine prepared = glyphs.line(0, 30, QStringLiteral("Prepared"), 1);
    EXPECT_EQ(prepared.mask, glyphs.line(0, 30, QStringLiteral("Prepared"), 1).mask);
    EXPECT_EQ(prepared.edges, glyphs.line(0, 30, QStringLiteral("Prepared"), 1).edges);

    // An empty or blank text has its edges and no ink.
    EXPECT_EQ(glyphs.line(0, 12, QString(), 1).edges, QList<qreal>{0});
    EXPECT_TRUE(glyphs.line(0, 12, QStringLiteral(" "), 1).mask.isNull());

    // Faces that cannot be opened: none is drawn.
    EXPECT_TRUE(glyphs.line(1, 24, QStringLiteral("A"), 1).isNull());
    EXPECT_TRUE(glyphs.line(-1, 24, QStringLiteral("A"), 1).isNull());
    EXPECT_TRUE(glyphs.familyName(3).isEmpty());
    // Cuts the font off after 2000 bytes, so the tables further on are gone.
    FaceGlyphs damaged(contents(dejaVuSans).left(2000));
    EXPECT_TRUE(damaged.line(0, 24, QStringLiteral("A"), 1).isNull());
    EXPECT_TRUE(FaceGlyphs(QByteArray()).line(0, 24, QStringLiteral("A"), 1).isNull());
}

// A glyph rasterised once and reused gives the pixels of one rasterised for
// its own line; lines set side by side on the pool are those set one by one,
// and their ink filled beforehand is the ink filled at paint time.
TEST_F(FontPreviewTest, ReusedGlyphsAndLinesSetSideBySideDrawTheSame)
{
    const QString serif = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
    if (!QFile::exists(serif))
        GTEST_SKIP() << "DejaVu Serif is needed";
    const QByteArray file = fontCollection({contents(dejaVuSans), contents(serif)});
    const QString sample = QStringLiteral("The quick brown fox jumps over the lazy dog");
    const QRgb ink = qRgba(40, 90, 200, 230);
    // Two faces, three sizes and three texts make 18 orders, and the unknown face makes 19. The
    // short text repeats its letters, so glyphs are reused within one line as well as between
    // lines.
    QList<LineOrder> orders;
    for (const int face : {0, 1})
        for (const qreal size : {12.0, 22.0, 56.0})
            for (const QString& text : {sample, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), QStringLiteral("dog god")})
                orders.append({face, size, text, ink});
    orders.append({7, 22, sample, ink});   // a face the file does not have

    // Each line alone, in a store of its own: no glyph of another line to reuse.
    QList<GlyphLine> alone;
    // Each result outlives the store that made it. The list keeps the order of the requests, so
    // index i means the same line in both.
    for (const LineOrder& order : std::as_const(orders))
        alone.append(FaceGlyphs(file).line(order.face, order.pixelSize, order.text, 1));
    // One store, one line after the other: later lines reuse earlier glyphs.
    FaceGlyphs shared(file);
    // One store, every line made beforehand, faces and sizes side by side.
    FaceGlyphs side(file);
    // The orders carry the colour, and the 1 is the pixel density. The line() calls below must ask
    // for the same face, size, text and density to meet what was prepared.
    side.prepare(orders, 1);
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const LineOrder& order = orders.at(i);
        SCOPED_TRACE(QStringLiteral("face %1 at %2: %3").arg(order.face).arg(order.pixelSize).arg(order.text).toStdString());
        const GlyphLine reused = shared.line(order.face, order.pixelSize, order.text, 1);
        const GlyphLine prepared = side.line(order.face, order.pixelSize, order.text, 1);
        // Only the face the file lacks may give a null line. One bad order must not spoil the
        // others in its batch.
        EXPECT_EQ(reused.isNull(), order.face == 7);
        // The null lines go through the same comparison, where they must all be equally empty.
        for (const GlyphLine* line : {&reused, &prepared}) {
            EXPECT_EQ(line->edges, alone.at(i).edges);
            EXPECT_EQ(line->mask, alone.at(i).mask);
            EXPECT_EQ(line->origin, alone.at(i).origin);
        }
        // Checked for the prepared line alone, since line() is not given a colour.
        EXPECT_EQ(prepared.painted, GlyphLine::filled(alone.at(i).mask, ink));
        if (!prepared.painted.isNull()) {
            EXPECT_EQ(prepared.paintedColour, ink);
        }
    }
    // A later line of the same faces and sizes is set from the glyphs the side-by-side groups kept.
    for (const int face : {0, 1}) {
        // The comma occurs in none of the prepared texts, while the letters do, so this line mixes
        // kept glyphs with a newly made one.
        const GlyphLine later = side.line(face, 56, QStringLiteral("Quick fox, lazy dog"), 1);
        const GlyphLine fresh = FaceGlyphs(file).line(face, 56, QStringLiteral("Quick fox, lazy dog"), 1);
        EXPECT_EQ(later.mask, fresh.mask);
        EXPECT_EQ(later.edges, fresh.edges);
    }
}

TEST_F(FontPreviewTest, AFaceThatCannotBeDrawnStandsInTheApplicationsFont)
{
    const QString path = dir.filePath(QStringLiteral("Sample.ttf"));
    ASSERT_TRUE(QFile::copy(dejaVuSans, path));
    // The face list comes from the intact file, so the sheet knows the face even though its glyphs
    // cannot be drawn below.
    const QList<FontFace> faces = FontFace::load(path);
    ASSERT_EQ(faces.size(), 1);
    // Two ways to have no glyphs: a store whose font cannot be opened, and no store at all. The
    // sheet must accept a null pointer.
    for (auto glyphs : {std::make_shared<FaceGlyphs>(contents(dejaVuSans).left(2000)), std::shared_ptr<FaceGlyphs>()}) {
        FaceSheet sheet(faces, glyphs, FontPreview::defaultSample());
        // Takes the height the sheet asks for, so that the grab paints all its rows.
        sheet.resize(600, sheet.sizeHint().height());
        EXPECT_TRUE(sheet.drawnFamily(0).isEmpty());
        const QImage drawn = sheet.grab().toImage();
        EXPECT_FALSE(drawn.isNull());
        // The lines are still laid out with a real width, although no family was drawn from the
        // file.
        EXPECT_GT(sheet.characterLine(0).width(), 100);
    }
}

TEST_F(FontPreviewTest, NotAFontShowsTheNoticeAlone)
{
    const QString fake = dir.filePath(QStringLiteral("fake.ttf"));
    ASSERT_TRUE(writeFontFile(fake, "not a font at all"));
    FontPreview preview(fake);
    // The signal also comes for a file that cannot be read, so waiting works the same way on
    // failure.
    ASSERT_TRUE(shown(preview));
    EXPECT_TRUE(preview.failed());
    EXPECT_TRUE(preview.kind().isEmpty());
    // Field and button do not exist after a failure, so callers have to check for null.
    EXPECT_EQ(preview.sampleField(), nullptr);
    EXPECT_EQ(preview.installButton(), nullptr);
    bool notice = false;
    for (const QLabel* label : preview.shownView()->findChildren<QLabel*>())
        notice = notice || label->text() == QStringLiteral("Couldn't read this font");
    EXPECT_TRUE(notice);
}

TEST_F(FontPreviewTest, InstalledStatesAndInstallWithUndo)
{
    // DejaVu Sans is a font the desktop already offers: "Installed" wherever the file lies.
    const QString offered = dir.filePath(QStringLiteral("Offered.ttf"));
    ASSERT_TRUE(QFile::copy(dejaVuSans, offered));
    FontPreview system(offered);
    ASSERT_TRUE(shown(system));
    // A font file on disk need not be one the desktop offers, so the expectation depends on the
    // list of names. The match is by PostScript name, not by path.
    if (FontFile::availablePostScriptNames().contains(system.faces().first().postScriptName)) {
        EXPECT_TRUE(system.isInstalled());
    }

    // A face the desktop does not know: the button, until a file of that name is in the user's fonts.
    QByteArray renamed = contents(dejaVuSans);
    // The names in both encodings of the name table: ASCII and UTF-16BE.
    const auto utf16 = [](const QByteArray& ascii) {
        // Puts a zero byte before each ASCII letter, high byte first: "D" becomes 00 44.
        QByteArray wide;
        for (const char c : ascii)
            wide.append('\0').append(c);
        return wide;
    };
    // Old and new name both have ten letters, so 10 bytes replace 10, or 20 replace 20 in UTF-16,
    // and the table offsets and lengths in the file stay true. The family name is written with a
    // space and is not matched.
    for (const auto& [from, to] : {std::pair{QByteArrayLiteral("DejaVuSans"), QByteArrayLiteral("TollinTstX")},
                                   std::pair{utf16("DejaVuSans"), utf16("TollinTstX")}}) {
        // The new name does not contain the old one, so the search moves on and ends.
        for (qsizetype at = renamed.indexOf(from); at >= 0; at = renamed.indexOf(from, at + 1))
            renamed.replace(at, from.size(), to);
    }
    const QString own = dir.filePath(QStringLiteral("Own Font.ttf"));
    ASSERT_TRUE(writeFontFile(own, renamed));

    TempTree tree{QStringLiteral("Home/\n")};
    WindowState window{tree.path(QStringLiteral("Home"))};
    UndoManager undo;
    window.undoManager = &undo;
    // The preview is not told about any window, yet its install has to land in this undo manager.
    // The window is therefore set up and registered before the click.
    Windows::registerWindow(&window);
    // Deletes the user's fonts folder with all it holds, so that no copy from an earlier run makes
    // the face count as installed. The test needs a home whose fonts may go.
    QDir(FontFile::userFontsFolder()).removeRecursively();

    FontPreview preview(own);
    preview.show();
    ASSERT_TRUE(shown(preview));
    ASSERT_FALSE(preview.isInstalled());
    EXPECT_TRUE(preview.installButton()->isVisible());
    EXPECT_EQ(preview.installButton()->toolTip(),
              QStringLiteral("Copies it into ~/.local/share/fonts (Ctrl+Z takes it out again)"));
    // Connected before the click, so the end of the install cannot slip by.
    QSignalSpy ended(&preview, &FontPreview::installEnded);
    QTest::mouseClick(preview.installButton(), Qt::LeftButton);
    ASSERT_TRUE(ended.wait(20000));
    const QString copy = FontFile::userFontsFolder() + QStringLiteral("/Own Font.ttf");
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_TRUE(preview.isInstalled());
    EXPECT_FALSE(preview.installButton()->isVisible());
    // The install is recorded as an ordinary file copy, which is why undoing it removes the file.
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Copy"));
    // The file may go some time after undo() returns, hence the wait.
    undo.undo();
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(copy); }));
}
