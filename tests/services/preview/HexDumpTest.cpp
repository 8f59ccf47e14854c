/*
 * Pins the exact text of a hex dump and the captions found from a file's first bytes.
 * HexDump::line lays out up to sixteen bytes at a given offset, HexDump::lines cuts a buffer into
 * such lines counting from 0, and HexDump::kind matches known opening bytes. Whole strings and
 * lengths are compared, because the columns must line up whatever a line holds.
 */
#include "services/preview/HexDump.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

TEST(HexDumpLine, Layout)
{
    const QString hello = HexDump::line("Hello, world!\n", 0);
    EXPECT_EQ(hello, QStringLiteral("00000000  48 65 6c 6c 6f 2c 20 77  6f 72 6c 64 21 0a        |Hello, world!.|"));
    // The offset and two spaces take 10 columns, the hex field 49, then a space, a bar, the 14
    // characters and a bar: 10 + 49 + 1 + 1 + 14 + 1 = 76. Only the text part varies, so a full
    // line has 78.
    EXPECT_EQ(hello.size(), 76);

    const QString full = HexDump::line("ABCDEFGHIJKLMNOP", 16);
    EXPECT_EQ(full, QStringLiteral("00000010  41 42 43 44 45 46 47 48  49 4a 4b 4c 4d 4e 4f 50  |ABCDEFGHIJKLMNOP|"));
    EXPECT_EQ(full.size(), 78);

    // Four bytes fill 11 of the 49 hex columns and the rest is padding. The offset 262,128 is
    // 3fff0 in hex.
    const QString high = HexDump::line(QByteArray::fromHex("007f80ff"), 262'128);
    EXPECT_EQ(high, QStringLiteral("0003fff0  00 7f 80 ff") + QString(49 - 11, u' ') + QStringLiteral(" |....|"));
    EXPECT_EQ(high.size(), 66);

    // Space and tilde are the first and last printable ASCII characters; 7f comes right after and
    // turns into a dot.
    EXPECT_EQ(HexDump::line(" ~\x7f", 0).right(5), QStringLiteral("| ~.|"));
    // A single line stops at sixteen bytes and ignores what follows.
    EXPECT_EQ(HexDump::line("0123456789abcdefXYZ", 0), HexDump::line("0123456789abcdef", 0));
    EXPECT_EQ(HexDump::line("", 0), QStringLiteral("00000000  ") + QString(49, u' ') + QStringLiteral(" ||"));
    // Eight bytes get no extra space; nine do.
    EXPECT_EQ(HexDump::line("12345678", 0).mid(10, 49).trimmed(), QStringLiteral("31 32 33 34 35 36 37 38"));
    EXPECT_EQ(HexDump::line("123456789", 0).mid(10, 49).trimmed(), QStringLiteral("31 32 33 34 35 36 37 38  39"));
    // Only the low eight hex digits of the offset are shown, so the leading 1 is lost and the
    // columns keep their width.
    EXPECT_TRUE(HexDump::line("x", 0x1'2345'6789).startsWith(QStringLiteral("23456789  ")));
}

TEST(HexDumpLines, SixteenBytesALine)
{
    EXPECT_TRUE(HexDump::lines({}).isEmpty());
    EXPECT_EQ(HexDump::lines("0123456789abcdef").size(), 1);
    const QStringList two = HexDump::lines("0123456789abcdefg");
    ASSERT_EQ(two.size(), 2);
    EXPECT_TRUE(two[1].startsWith(QStringLiteral("00000010  67 ")));
    EXPECT_TRUE(two[1].endsWith(QStringLiteral(" |g|")));

    // A slice of a larger buffer starts at offset 0.
    const QByteArray buffer(64, 'z');
    // The view has 20 bytes, so the lines hold 16 and 4, and its place in the buffer leaves no
    // trace in the offsets.
    const QStringList slice = HexDump::lines(QByteArrayView(buffer).sliced(20, 20));
    ASSERT_EQ(slice.size(), 2);
    EXPECT_TRUE(slice[0].startsWith(QStringLiteral("00000000")));

    // 262,144 / 16 = 16,384 lines, the last at 262,128.
    const QStringList many = HexDump::lines(QByteArray(262'144, '\0'));
    EXPECT_EQ(many.size(), 16'384);
    EXPECT_TRUE(many.last().startsWith(QStringLiteral("0003fff0")));
}

TEST(HexDumpKind, MagicNumbersInOrder)
{
    struct Case {
        QByteArray bytes;
        const char* caption;   // nullptr: no kind
    };
    // Near misses stand beside the matches: one wrong or missing byte gives no kind. The ftyp mark
    // counts at byte 4 only, so three bytes before it are too few.
    const std::vector<Case> cases{
        {QByteArray::fromHex("cffaedfe0c"), "Mach-O 64-bit (a Mac program or library)"},
        {QByteArray::fromHex("cafebabe"), "Mach-O universal binary (Apple silicon and Intel)"},
        {QByteArray::fromHex("7f454c4602"), "ELF (a Linux program or library)"},
        {"MZ text that starts like a program", "Windows program (PE)"},
        {"SQLite format 3", "SQLite 3 database"},
        {"SQLite format 2", nullptr},
        {QByteArray::fromHex("504b0304"), "ZIP archive (also .docx, .xlsx, .jar, .apk)"},
        {QByteArray::fromHex("504b03"), nullptr},
        {QByteArray::fromHex("1f8b08"), "gzip compressed"},
        {QByteArray::fromHex("28b52ffd"), "Zstandard compressed"},
        {QByteArray::fromHex("fd377a585a00"), "xz compressed"},
        {QByteArray::fromHex("fd377a585a01"), nullptr},
        {"BZh91AY", "bzip2 compressed"},
        {"%PDF-1.7", "PDF document"},
        {QByteArray::fromHex("89504e470d0a1a0a"), "PNG image"},
        {QByteArray::fromHex("ffd8ffe0"), "JPEG image"},
        {"GIF89a", "GIF image"},
        {"bplist00", "Binary property list"},
        {QByteArray::fromHex("0061736d01000000"), "WebAssembly module"},
        {"RIFF\x00\x00\x00\x00WEBP", "RIFF container (WAV, AVI or WebP)"},
        {"RIFF", "RIFF container (WAV, AVI or WebP)"},
        {"1234ftypisom", "MPEG-4 / QuickTime media"},
        {"1234ftyp", "MPEG-4 / QuickTime media"},
        {"123ftyp", nullptr},
        {"OggS", "Ogg media"},
        {"fLaC", "FLAC audio"},
        {"ID3\x04", "MP3 audio"},
        {QByteArray::fromHex("fffb9064"), nullptr},
        {QByteArray::fromHex("00010000000f"), "Font"},
        {"OTTO", "Font"},
        {"wOF2", "Font"},
        {"wOFF", "Font"},
        {"!<arch>\n", "Static library (ar archive)"},
        {"dex\n035", "Android DEX bytecode"},
        {"Obj\x01", "Avro data file"},
        {"PAR1", "Parquet data file"},
        {"", nullptr},
        {"plain text", nullptr},
    };
    for (const Case& c : cases) {
        const auto found = HexDump::kind(c.bytes);
        if (c.caption)
            EXPECT_EQ(found, QString::fromUtf8(c.caption)) << c.bytes.toHex().toStdString();
        else
            EXPECT_FALSE(found) << c.bytes.toHex().toStdString();
    }
}
