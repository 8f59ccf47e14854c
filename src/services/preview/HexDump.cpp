/*
 * Formats bytes as hex dump lines and names a file's kind from its first bytes. lines cuts the
 * buffer into pieces of sixteen and has line print each with its offset, while kind works
 * separately from the kindRows table. Nothing is kept between calls.
 */
#include "services/preview/HexDump.h"

#include <array>

namespace HexDump {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";
// Sixteen bytes at three characters each, plus the extra space before the ninth: 16 * 3 + 1 = 49.
constexpr qsizetype hexFieldWidth = 49;

struct KindRow {
    std::string_view magic;   // how the buffer starts; empty for the ftyp row
    const char* caption;
};

// A magic number written as a literal, embedded zero bytes included.
template <size_t N>
constexpr std::string_view magic(const char (&bytes)[N])
{
    // N counts the literal's closing zero, which is left off. Passing the array keeps zero bytes
    // that a plain C string would end at. Some literals are split, as in "\x7F" "ELF", because a
    // hex escape would otherwise swallow the E as a further digit.
    return std::string_view(bytes, N - 1);
}

// In order: the first row that matches decides.
constexpr std::array<KindRow, 28> kindRows{{
    {magic("\xCF\xFA\xED\xFE"), "Mach-O 64-bit (a Mac program or library)"},
    {magic("\xCA\xFE\xBA\xBE"), "Mach-O universal binary (Apple silicon and Intel)"},
    {magic("\x7F" "ELF"), "ELF (a Linux program or library)"},
    {magic("MZ"), "Windows program (PE)"},
    {magic("SQLite format 3"), "SQLite 3 database"},
    {magic("PK\x03\x04"), "ZIP archive (also .docx, .xlsx, .jar, .apk)"},
    {magic("\x1F\x8B"), "gzip compressed"},
    {magic("\x28\xB5\x2F\xFD"), "Zstandard compressed"},
    {magic("\xFD" "7zXZ\x00"), "xz compressed"},
    {magic("BZh"), "bzip2 compressed"},
    {magic("%PDF"), "PDF document"},
    {magic("\x89PNG"), "PNG image"},
    {magic("\xFF\xD8\xFF"), "JPEG image"},
    {magic("GIF8"), "GIF image"},
    {magic("bplist"), "Binary property list"},
    {magic("\x00" "asm"), "WebAssembly module"},
    {magic("RIFF"), "RIFF container (WAV, AVI or WebP)"},
    {magic(""), "MPEG-4 / QuickTime media"},
    {magic("OggS"), "Ogg media"},
    {magic("fLaC"), "FLAC audio"},
    {magic("ID3"), "MP3 audio"},
    {magic("\x00\x01\x00\x00"), "Font"},
    {magic("OTTO"), "Font"},
    {magic("wOF"), "Font"},
    {magic("!<arch>"), "Static library (ar archive)"},
    {magic("dex\n"), "Android DEX bytecode"},
    {magic("Obj\x01"), "Avro data file"},
    {magic("PAR1"), "Parquet data file"},
}};

} // namespace

QString line(QByteArrayView bytes, qint64 offset)
{
    const QByteArrayView chunk = bytes.first(std::min<qsizetype>(bytes.size(), 16));
    QString out;
    // 8 offset digits, 2 spaces, 49 for the hex field, 2 for " |", 16 characters and the closing
    // bar make 78.
    out.reserve(78);
    const quint32 low = quint32(quint64(offset));
    for (int shift = 28; shift >= 0; shift -= 4)
        out.append(QChar(hexDigits[(low >> shift) & 0xF]));
    out.append(QLatin1StringView("  "));
    const qsizetype hexStart = out.size();
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        if (i == 8)
            out.append(u' ');
        // char may be signed; without the cast a byte such as 0xFF could give a negative index
        // into hexDigits.
        const auto byte = quint8(chunk[i]);
        out.append(QChar(hexDigits[byte >> 4]));
        out.append(QChar(hexDigits[byte & 0xF]));
        out.append(u' ');
    }
    // Pads a short last line so that its character column lines up: 3 bytes fill 9 places and get
    // 40 spaces.
    while (out.size() - hexStart < hexFieldWidth)
        out.append(u' ');
    out.append(QLatin1StringView(" |"));
    for (char c : chunk) {
        const auto byte = quint8(c);
        out.append(byte >= 0x20 && byte <= 0x7E ? QChar(byte) : QChar(u'.'));
    }
    out.append(u'|');
    return out;
}

QStringList lines(QByteArrayView data)
{
    QStringList out;
    if (data.isEmpty())
        return out;
    // Rounds up: 17 bytes give 32 / 16 = 2 lines.
    out.reserve((data.size() + 15) / 16);
    for (qsizetype offset = 0; offset < data.size(); offset += 16)
        out.append(line(data.sliced(offset, std::min<qsizetype>(16, data.size() - offset)), offset));
    return out;
}

std::optional<QString> kind(QByteArrayView data)
{
    // Sixteen bytes are enough for every row, the longest magic having 15; a longer one would need
    // a larger head.
    const QByteArrayView head = data.first(std::min<qsizetype>(data.size(), 16));
    const std::string_view start(head.data(), size_t(head.size()));
    for (const KindRow& row : kindRows) {
        // Every text starts with an empty one, so the row without a magic needs its own test:
        // "ftyp" at bytes 4 to 7. The size is checked first because substr throws when its start
        // lies past the end.
        const bool matched = row.magic.empty() ? (start.size() >= 8 && start.substr(4, 4) == "ftyp")
                                               : start.starts_with(row.magic);
        if (matched)
            return QString::fromLatin1(row.caption);
    }
    return std::nullopt;
}

} // namespace HexDump
