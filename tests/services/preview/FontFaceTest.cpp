/*
 * Loads font files and checks the faces read from them: their names, glyph counts, line extents
 * and places in the file. Most cases take the bytes of installed DejaVu fonts, join them into a
 * collection, strip names or cut them short, write the result to a temporary directory and read it
 * back with FontFace::load. The last test goes the other way and takes one face out of a
 * collection with FontFile::faceBytes. Only the Inter font is looked for before use, so the DejaVu
 * files have to be installed.
 */
#include "services/preview/FontFace.h"

#include "PreviewFixtures.h"

#include "QtPrinters.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

const QString dejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString dejaVuBold = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
const QString interVariable = QStringLiteral("/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf");

// A file that cannot be opened gives an empty array, just like an empty file. The helpers below
// read at fixed offsets without checking the size, so they need the bytes of a real font.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A font collection of the given single fonts: the collection header, then
// each font with its table offsets moved to where it now stands.
QByteArray collection(const QList<QByteArray>& fonts)
{
    // Tag, version and font count take 12 bytes, then comes one 4-byte offset for each font: 20
    // bytes for two fonts.
    const qsizetype headerSize = 12 + 4 * fonts.size();
    QByteArray out(headerSize, '\0');
    memcpy(out.data(), "ttcf", 4);
    qToBigEndian<quint32>(0x00010000, out.data() + 4);
    qToBigEndian<quint32>(quint32(fonts.size()), out.data() + 8);
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        while (out.size() % 4)
            out.append('\0');
        // Taken after the padding, so that the offset in the header and the moved tables agree on
        // where the font begins.
        const quint32 base = quint32(out.size());
        qToBigEndian<quint32>(base, out.data() + 12 + 4 * i);
        QByteArray font = fonts[i];
        const quint16 tables = qFromBigEndian<quint16>(font.constData() + 4);
        for (quint16 t = 0; t < tables; ++t) {
            // Table records of 16 bytes follow the 12-byte font header, with the table's offset at
            // byte 8. Offsets in a collection count from the start of the whole file, so a table
            // at 300 in a font placed at 20 must say 320.
            char* offset = font.data() + 12 + 16 * t + 8;
            qToBigEndian<quint32>(qFromBigEndian<quint32>(offset) + base, offset);
        }
        out.append(font);
    }
    return out;
}

// The font with the given name IDs renamed to 255, so that it no longer has them.
QByteArray withoutNames(QByteArray font, std::initializer_list<quint16> ids)
{
    const quint16 tables = qFromBigEndian<quint16>(font.constData() + 4);
    for (quint16 t = 0; t < tables; ++t) {
        const char* record = font.constData() + 12 + 16 * t;
        if (QByteArray(record, 4) != "name")
            continue;
        const quint32 table = qFromBigEndian<quint32>(record + 8);
        const quint16 count = qFromBigEndian<quint16>(font.constData() + table + 2);
        for (quint16 r = 0; r < count; ++r) {
            // The name table opens with 6 bytes (format, count, start of the strings), then come
            // records of 12 bytes with the name ID at byte 6. Only the ID is overwritten, so all
            // sizes and offsets stay valid.
            char* nameId = font.data() + table + 6 + 12 * r + 6;
            if (std::find(ids.begin(), ids.end(), qFromBigEndian<quint16>(nameId)) != ids.end())
                qToBigEndian<quint16>(255, nameId);
        }
    }
    return font;
}

} // namespace

TEST(FontFaceLoad, SingleFontFile)
{
    const QList<FontFace> faces = FontFace::load(dejaVuSans);
    ASSERT_EQ(faces.size(), 1);
    const FontFace& face = faces.first();
    EXPECT_EQ(face.id, 0);
    EXPECT_EQ(face.descriptor, (FontDescriptor{dejaVuSans, 0}));
    EXPECT_EQ(face.family, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(face.style, QStringLiteral("Book"));
    EXPECT_EQ(face.postScriptName, QStringLiteral("DejaVuSans"));
    EXPECT_GT(face.glyphs, 1000);
    EXPECT_EQ(face.version, QStringLiteral("2.37"));
    EXPECT_EQ(face.designer, QStringLiteral("DejaVu fonts team"));   // the manufacturer: no designer named
    EXPECT_FALSE(face.isVariable);
}

TEST(FontFaceLoad, CollectionsAndVariableFonts)
{
    QTemporaryDir dir;
    const QString ttc = dir.filePath(QStringLiteral("Pair.ttc"));
    ASSERT_TRUE(PreviewFixtures::writeBytes(ttc, collection({fileBytes(dejaVuSans), fileBytes(dejaVuBold)})));
    const QList<FontFace> faces = FontFace::load(ttc);
    ASSERT_EQ(faces.size(), 2);
    EXPECT_EQ(faces[0].id, 0);
    EXPECT_EQ(faces[1].id, 1);
    EXPECT_EQ(faces[0].style, QStringLiteral("Book"));
    EXPECT_EQ(faces[1].style, QStringLiteral("Bold"));
    EXPECT_EQ(faces[1].descriptor, (FontDescriptor{ttc, 1}));
    // Read from the bytes already in memory: the same faces.
    EXPECT_EQ(FontFace::load(ttc, fileBytes(ttc)), faces);
    // The bytes passed in decide: the path still leads to a good collection, but the result is
    // empty.
    EXPECT_TRUE(FontFace::load(ttc, QByteArray("not a font")).isEmpty());

    // A skip leaves the test at this point, so the collection checks stand above it and run on
    // every machine.
    if (!QFileInfo::exists(interVariable))
        GTEST_SKIP() << "fonts-inter-variable is not installed";
    const QList<FontFace> variable = FontFace::load(interVariable);
    ASSERT_EQ(variable.size(), 1);
    EXPECT_TRUE(variable.first().isVariable);
    EXPECT_EQ(variable.first().family, QStringLiteral("Inter"));
}

TEST(FontFaceLoad, MissingNamesFallBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Nameless.ttf"));
    // IDs 1 and 16 name the family, 2 and 17 the style, 5 the version and 8 the manufacturer.
    // Without them the family comes from the file name less its extension and the style is
    // Regular, while version and designer stay unset.
    ASSERT_TRUE(PreviewFixtures::writeBytes(path, withoutNames(fileBytes(dejaVuSans), {1, 2, 5, 8, 16, 17})));
    const QList<FontFace> faces = FontFace::load(path);
    ASSERT_EQ(faces.size(), 1);
    EXPECT_EQ(faces[0].family, QStringLiteral("Nameless"));
    EXPECT_EQ(faces[0].style, QStringLiteral("Regular"));
    EXPECT_EQ(faces[0].version, std::nullopt);
    EXPECT_EQ(faces[0].designer, std::nullopt);
}

TEST(FontFaceLoad, NotFontsGiveNothing)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("text.ttf"));
    ASSERT_TRUE(PreviewFixtures::writeBytes(text, "not a font at all\n"));
    const QString empty = dir.filePath(QStringLiteral("empty.otf"));
    ASSERT_TRUE(PreviewFixtures::writeBytes(empty, {}));
    EXPECT_TRUE(FontFace::load(text).isEmpty());
    EXPECT_TRUE(FontFace::load(empty).isEmpty());
    EXPECT_TRUE(FontFace::load(dir.filePath(QStringLiteral("missing.ttf"))).isEmpty());
    EXPECT_TRUE(FontFace::load(dir.path()).isEmpty());

    // Truncated fonts and a collection that claims 10,000 faces: bounded, never a crash.
    const QByteArray bytes = fileBytes(dejaVuSans);
    // The first cut keeps the 12-byte font header alone, without a single table record.
    for (qsizetype cut : {qsizetype(12), qsizetype(200), bytes.size() / 2}) {
        const QString truncated = dir.filePath(QStringLiteral("cut.ttf"));
        ASSERT_TRUE(PreviewFixtures::writeBytes(truncated, bytes.left(cut)));
        (void)FontFace::load(truncated);
    }
    QByteArray huge = collection({bytes});
    // Byte 8 holds the number of fonts. It now claims 10,000 while the file has one offset and one
    // font.
    qToBigEndian<quint32>(10'000, huge.data() + 8);
    const QString many = dir.filePath(QStringLiteral("many.ttc"));
    ASSERT_TRUE(PreviewFixtures::writeBytes(many, huge));
    EXPECT_LE(FontFace::load(many).size(), FontFile::maxFaces);
}

TEST(FontFaceLoad, AFaceOfACollectionTakenOutAsAFontOfItsOwn)
{
    QTemporaryDir dir;
    const QByteArray sans = fileBytes(dejaVuSans);
    const QByteArray pair = collection({sans, fileBytes(dejaVuBold)});
    // Each face, written alone, reads back as that face.
    for (const auto& [index, style] : {std::pair{0, QStringLiteral("Book")}, std::pair{1, QStringLiteral("Bold")}}) {
        const QByteArray face = FontFile::faceBytes(pair, index);
        // Without this check a whole collection handed back unchanged could pass for a font of its
        // own.
        ASSERT_FALSE(face.startsWith("ttcf"));
        const QString alone = dir.filePath(QStringLiteral("face%1.ttf").arg(index));
        ASSERT_TRUE(PreviewFixtures::writeBytes(alone, face));
        const QList<FontFace> read = FontFace::load(alone);
        ASSERT_EQ(read.size(), 1) << index;
        EXPECT_EQ(read.first().style, style);
        EXPECT_GT(read.first().glyphs, 1000);
    }
    // The line's extent comes with the face, in ems.
    const FontFace book = FontFace::load(dejaVuSans).value(0);
    EXPECT_NEAR(book.ascent, 0.93, 0.05);
    EXPECT_NEAR(book.descent, 0.24, 0.05);

    // A single font is itself at index 0 and has no other face.
    EXPECT_EQ(FontFile::faceBytes(sans, 0), sans);
    EXPECT_TRUE(FontFile::faceBytes(sans, 1).isEmpty());

    // Damaged collections give nothing, never a read past the end.
    QByteArray manyFonts = pair;
    // The highest possible font count; the cut to 20 bytes below leaves the header and its two
    // offsets, but no font behind them.
    qToBigEndian<quint32>(0xFFFFFFFF, manyFonts.data() + 8);
    QByteArray farDirectory = pair;
    // The second face's offset stands at 12 + 4 * 1 = 16 and now points far past the end.
    qToBigEndian<quint32>(0x7FFFFFF0, farDirectory.data() + 16);
    const QByteArray damaged[] = {QByteArray("ttcf"), pair.left(pair.size() / 2 + 100), manyFonts.left(20),
                                  farDirectory};
    for (const QByteArray& bytes : damaged)
        EXPECT_TRUE(FontFile::faceBytes(bytes, 1).isEmpty()) << bytes.size();
    // Two fonts have the indexes 0 and 1; 2 and -1 are the nearest ones outside.
    EXPECT_TRUE(FontFile::faceBytes(pair, 2).isEmpty());
    EXPECT_TRUE(FontFile::faceBytes(pair, -1).isEmpty());
}
