/*
 * Reads the facts of font faces through FreeType, cuts single fonts out of collections, and asks
 * fontconfig which fonts are installed. The path and memory forms of `faces` share `readFaces`,
 * which differs only in how a face is opened, and `faceInfo` turns an open face into plain values
 * that outlive it. `faceBytes` works on the raw bytes alone, without FreeType. The one state kept
 * between calls is the fontconfig cache, used under its mutex.
 */
#include "platform/media/FontFile.h"

#include "platform/files/FileSystem.h"

#include <QStandardPaths>
#include <QtEndian>
#include <fontconfig/fontconfig.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <mutex>
#include <type_traits>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

namespace FontFile {

namespace {

// A FreeType library of its own for one read.
class FontLibrary {
public:
    FontLibrary()
    {
        // A null library marks the failed start; `face` and the in-memory `faces` check for it
        // before using FreeType.
        if (FT_Init_FreeType(&m_library) != 0)
            m_library = nullptr;
    }
    ~FontLibrary()
    {
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    // Not copyable, since two owners would release the same library twice.
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The face at `index`, or null; closed with FT_Done_Face.
    FT_Face face(const QString& path, FT_Long index) const
    {
        if (!m_library)
            return nullptr;
        // Opened through the checked descriptor: FreeType's own open would
        // wait for good on a FIFO.
        const FileSystem::HeldRegularFile held(path);
        if (!held.isOpen() || QFileInfo(path).size() > maxFileSize)
            return nullptr;
        FT_Face face = nullptr;
        if (FT_New_Face(m_library, held.path().constData(), index, &face) != 0)
            return nullptr;
        return face;
    }

    FT_Library library() const { return m_library; }

private:
    FT_Library m_library = nullptr;
};

// Releasing the library also destroys its faces, so a handle must go before its `FontLibrary`. The
// functions here declare the library first, and locals are destroyed in reverse order.
struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FaceHandle = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

QString decodedName(const FT_SfntName& name)
{
    const auto* bytes = reinterpret_cast<const char*>(name.string);
    const qsizetype length = qsizetype(name.string_len);
    if (name.platform_id == TT_PLATFORM_MICROSOFT || name.platform_id == TT_PLATFORM_APPLE_UNICODE) {
        QString text;
        text.reserve(length / 2);
        // These platforms store UTF-16 with the high byte first: the bytes 00 41 give "A".
        // Surrogate pairs pass through as two units, and an odd last byte is ignored.
        for (qsizetype i = 0; i + 1 < length; i += 2)
            text.append(QChar(char16_t((quint8(bytes[i]) << 8) | quint8(bytes[i + 1]))));
        return text;
    }
    return QString::fromLatin1(bytes, length);
}

// How well a name record suits: English Windows names first, then any
// Windows or Unicode name, then Mac Roman English.
int nameRank(const FT_SfntName& name)
{
    if (name.platform_id == TT_PLATFORM_MICROSOFT)
        return name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES ? 0 : 1;
    if (name.platform_id == TT_PLATFORM_APPLE_UNICODE)
        return 2;
    if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN
        && name.language_id == TT_MAC_LANGID_ENGLISH)
        return 3;
    // A negative rank means the record is not used at all, whereas a higher rank only makes it a
    // later choice.
    return -1;
}

// Finds the best record with this name ID in one pass over the name table; none when no usable
// record has text.
std::optional<QString> sfntName(FT_Face face, FT_UShort nameId)
{
    // The cap bounds the work a font with an inflated name table can cause.
    const FT_UInt count = std::min<FT_UInt>(FT_Get_Sfnt_Name_Count(face), 10'000);
    // Worse than any rank `nameRank` gives, so the first usable record is accepted.
    int bestRank = 100;
    QString best;
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != nameId)
            continue;
        const int rank = nameRank(name);
        // Among equal ranks the first record wins. With ranks 3, 1, 1, 0 in file order, the first,
        // second and fourth are taken in turn, and the third is passed over without being decoded.
        if (rank < 0 || rank >= bestRank)
            continue;
        QString text = decodedName(name);
        // An empty name must not raise the bar, or it would shut out a later record of the same
        // rank that has text.
        if (text.isEmpty())
            continue;
        bestRank = rank;
        best = std::move(text);
    }
    if (best.isEmpty())
        return std::nullopt;
    return best;
}

} // namespace

QList<FontDescriptor> descriptors(const QString& path)
{
    const FontLibrary library;
    const FaceHandle first(library.face(path, 0));
    if (!first)
        return {};
    // Face 0 tells how many faces the file claims; the clamp keeps at least that one and at most
    // `maxFaces`, so a claim of 300 gives 256.
    const int count = int(std::clamp<FT_Long>(first->num_faces, 1, maxFaces));
    QList<FontDescriptor> found{{path, 0}};
    for (int index = 1; index < count; ++index) {
        // A face that does not open is skipped, so the indices in the result may have gaps.
        if (const FaceHandle face{library.face(path, index)})
            found.append({path, index});
    }
    return found;
}

namespace {

FaceInfo faceInfo(const FaceHandle& face, const FontLibrary& library)
{
    FaceInfo info;
    // Keeps the promise that `names` holds no empty value; the `contains` checks below rely on it
    // to choose the fallback.
    auto setName = [&](NameKey key, const std::optional<QString>& value) {
        if (value && !value->isEmpty())
            info.names.insert(key, *value);
    };
    if (FT_IS_SFNT(face.get())) {
        // The typographic family and style, where a face gives them, as the desktop groups faces.
        setName(NameKey::family, sfntName(face.get(), TT_NAME_ID_TYPOGRAPHIC_FAMILY));
        // Typographic names are usually present only where they differ from the basic ones, so the
        // older family name is the fallback.
        if (!info.names.contains(NameKey::family))
            setName(NameKey::family, sfntName(face.get(), TT_NAME_ID_FONT_FAMILY));
        setName(NameKey::style, sfntName(face.get(), TT_NAME_ID_TYPOGRAPHIC_SUBFAMILY));
        if (!info.names.contains(NameKey::style))
            setName(NameKey::style, sfntName(face.get(), TT_NAME_ID_FONT_SUBFAMILY));
        setName(NameKey::version, sfntName(face.get(), TT_NAME_ID_VERSION_STRING));
        setName(NameKey::designer, sfntName(face.get(), TT_NAME_ID_DESIGNER));
        setName(NameKey::manufacturer, sfntName(face.get(), TT_NAME_ID_MANUFACTURER));
    } else {
        if (face->family_name)
            setName(NameKey::family, QString::fromUtf8(face->family_name));
        if (face->style_name)
            setName(NameKey::style, QString::fromUtf8(face->style_name));
    }
    // The string belongs to the face and is copied before the face closes.
    if (const char* postScript = FT_Get_Postscript_Name(face.get()))
        info.postScriptName = QString::fromLatin1(postScript);
    info.glyphs = qint64(face->num_glyphs);
    // Bitmap-only faces have no em size, so they keep the default extents and the division by zero
    // is avoided.
    if (face->units_per_EM > 0 && face->ascender > 0) {
        const double em = face->units_per_EM;
        // Font units become ems: 1000 units per em with an ascender of 800 gives 0.8. The bounds
        // keep absurd metrics from producing unusable line heights.
        info.ascent = std::clamp(face->ascender / em, 0.1, 4.0);
        // FreeType gives the descender as a negative number below the baseline, so -200 of 1000
        // becomes 0.2.
        info.descent = std::clamp(-face->descender / em, 0.0, 4.0);
    }
    if (FT_HAS_MULTIPLE_MASTERS(face.get())) {
        FT_MM_Var* variations = nullptr;
        if (FT_Get_MM_Var(face.get(), &variations) == 0 && variations) {
            info.variationAxes = int(variations->num_axis);
            // FreeType allocated the description, so it must be freed through the same library.
            FT_Done_MM_Var(library.library(), variations);
        }
    }
    return info;
}

} // namespace

std::optional<FaceInfo> open(const FontDescriptor& descriptor)
{
    // Must stay declared before the face, which has to close while the library still exists.
    const FontLibrary library;
    const FaceHandle face(library.face(descriptor.path, descriptor.index));
    if (!face)
        return std::nullopt;
    return faceInfo(face, library);
}

namespace {

// Every face `open` gives (by index), as `faces` lists them.
template <typename Open>
QList<std::pair<FontDescriptor, FaceInfo>> readFaces(const QString& path, const FontLibrary& library, Open open)
{
    // Takes ownership of what `open` returns. Without a first face there is no face count, so the
    // result is empty.
    FaceHandle face(open(0));
    if (!face)
        return {};
    const int count = int(std::clamp<FT_Long>(face->num_faces, 1, maxFaces));
    QList<std::pair<FontDescriptor, FaceInfo>> found;
    found.append({FontDescriptor{path, 0}, faceInfo(face, library)});
    for (int index = 1; index < count; ++index) {
        // Closes the previous face once the next is open; its facts were already copied into the
        // list.
        face.reset(open(index));
        if (face)
            found.append({FontDescriptor{path, index}, faceInfo(face, library)});
    }
    return found;
}

} // namespace

QList<std::pair<FontDescriptor, FaceInfo>> faces(const QString& path)
{
    const FontLibrary library;
    return readFaces(path, library, [&](FT_Long index) { return library.face(path, index); });
}

QList<std::pair<FontDescriptor, FaceInfo>> faces(const QString& path, const QByteArray& bytes)
{
    const FontLibrary library;
    if (!library.library() || bytes.isEmpty() || bytes.size() > maxFileSize)
        return {};
    // FreeType reads from `bytes` without copying them. That holds because each face is closed
    // before `readFaces` returns, while the caller's array is still alive.
    return readFaces(path, library, [&](FT_Long index) {
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(library.library(), reinterpret_cast<const FT_Byte*>(bytes.constData()),
                               FT_Long(bytes.size()), index, &face) != 0)
            return FT_Face(nullptr);
        return face;
    });
}

namespace {

// Does no bounds check: the caller must know that four bytes exist at `at`. The address need not
// be aligned.
quint32 bigEndian32(const QByteArray& bytes, qint64 at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

quint16 bigEndian16(const QByteArray& bytes, qint64 at)
{
    return qFromBigEndian<quint16>(bytes.constData() + at);
}

} // namespace

bool isCollection(const QByteArray& head)
{
    return head.startsWith("ttcf");
}

QString kindOf(const QByteArray& head)
{
    if (isCollection(head))
        return QStringLiteral("Font collection");
    if (head.startsWith("OTTO"))
        return QStringLiteral("OpenType font");
    // The literal keeps its length, which matters because the signature starts with a zero byte
    // and would be empty as a C string.
    if (head.startsWith(QByteArrayLiteral("\x00\x01\x00\x00")) || head.startsWith("true"))
        return QStringLiteral("TrueType font");
    return {};
}

// Works in two passes: the first checks each table's range and adds up the sizes, the second
// copies the tables and rewrites their offsets.
QByteArray faceBytes(const QByteArray& file, int index)
{
    const qint64 size = file.size();
    if (!isCollection(file))
        return index == 0 && size >= 12 ? file : QByteArray();
    // The collection's header: tag, version, the number of fonts, then where
    // each font's table directory starts.
    if (size < 12 || index < 0)
        return {};
    const quint32 count = bigEndian32(file, 8);
    // The offsets follow the 12-byte header, four bytes each, so index 2 is read at 20 and needs a
    // file of at least 24 bytes. The sums are 64-bit and cannot wrap.
    if (quint32(index) >= count || 12 + 4 * qint64(index) + 4 > size)
        return {};
    const qint64 directory = bigEndian32(file, 12 + 4 * qint64(index));
    if (directory + 12 > size)
        return {};
    const qint64 tables = bigEndian16(file, directory + 4);
    // A directory is a 12-byte header plus 16 bytes per table, with the offset at byte 8 and the
    // length at byte 12 of an entry. Ten tables take 172 bytes.
    const qint64 directorySize = 12 + 16 * tables;
    if (tables == 0 || directory + directorySize > size)
        return {};
    QByteArray out = file.mid(directory, directorySize);
    qint64 total = directorySize;
    for (qint64 table = 0; table < tables; ++table) {
        const qint64 offset = bigEndian32(out, 12 + 16 * table + 8);
        const qint64 length = bigEndian32(out, 12 + 16 * table + 12);
        if (offset + length > size)
            return {};
        // Rounds up to a multiple of four, as the copy pads between tables: a length of 10 counts
        // as 12.
        total += (length + 3) & ~qint64(3);
    }
    // Tables that overlap over and over belong to no sound font.
    if (total > 2 * size)
        return {};
    out.reserve(total);
    for (qint64 table = 0; table < tables; ++table) {
        const qint64 entry = 12 + 16 * table;
        // Read before it is overwritten below. The offset still counts from the start of the
        // collection, and its range was checked in the first pass.
        const qint64 offset = bigEndian32(out, entry + 8);
        const qint64 length = bigEndian32(out, entry + 12);
        // Tables start on four-byte boundaries. After 172 bytes of directory the first needs no
        // padding; if it is 10 bytes long, two zeros follow before the next starts at 184.
        while (out.size() % 4)
            out.append('\0');
        // The table's place in the new file replaces its place in the collection; tag, checksum
        // and length stay as they were.
        qToBigEndian<quint32>(quint32(out.size()), out.data() + entry + 8);
        out.append(file.constData() + offset, length);
    }
    return out;
}

} // namespace FontFile

namespace FontFile {

namespace {

// The loaded configuration and the names it offers; guarded by its mutex.
struct AvailableFonts {
    std::mutex lock;
    FcConfig* config = nullptr;
    QSet<QString> names;
};

AvailableFonts& availableFonts()
{
    static AvailableFonts fonts;
    return fonts;
}

} // namespace

QSet<QString> availablePostScriptNames()
{
    // The lock is held through the whole load, so callers arriving meanwhile wait and then use the
    // fresh result.
    AvailableFonts& cache = availableFonts();
    const std::lock_guard guard(cache.lock);
    if (cache.config && FcConfigUptoDate(cache.config))
        return cache.names;
    if (cache.config)
        FcConfigDestroy(cache.config);
    // Cleared before loading, so a failed load leaves an empty cache and the next call tries
    // again.
    cache.config = nullptr;
    cache.names.clear();
    // Gives a configuration of its own that this cache owns and must destroy, not the program's
    // current one.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return {};
    QSet<QString> names;
    // An empty pattern matches every font; the object set limits the answer to the PostScript
    // name.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_POSTSCRIPT_NAME, nullptr);
    if (FcFontSet* fonts = FcFontList(config, pattern, objects)) {
        for (int index = 0; index < fonts->nfont; ++index) {
            FcChar8* name = nullptr;
            // The name points into the font set, so it is copied before the set is destroyed.
            if (FcPatternGetString(fonts->fonts[index], FC_POSTSCRIPT_NAME, 0, &name) == FcResultMatch && name)
                names.insert(QString::fromUtf8(reinterpret_cast<const char*>(name)));
        }
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    cache.config = config;
    cache.names = names;
    return names;
}

void forgetAvailableFonts()
{
    AvailableFonts& cache = availableFonts();
    const std::lock_guard guard(cache.lock);
    // Dropping the configuration is what forces the reload, as the cache is used only while one is
    // held.
    if (cache.config)
        FcConfigDestroy(cache.config);
    cache.config = nullptr;
    cache.names.clear();
}

QString userFontsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/fonts");
}

} // namespace FontFile
