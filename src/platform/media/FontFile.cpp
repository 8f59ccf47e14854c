#include "platform/media/FontFile.h"

#include <QStandardPaths>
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
        if (FT_Init_FreeType(&m_library) != 0)
            m_library = nullptr;
    }
    ~FontLibrary()
    {
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The face at `index`, or null; closed with FT_Done_Face.
    FT_Face face(const QString& path, FT_Long index) const
    {
        if (!m_library)
            return nullptr;
        const QFileInfo info(path);
        if (!info.isFile() || info.size() > maxFileSize)
            return nullptr;
        FT_Face face = nullptr;
        if (FT_New_Face(m_library, QFile::encodeName(path).constData(), index, &face) != 0)
            return nullptr;
        return face;
    }

    FT_Library library() const { return m_library; }

private:
    FT_Library m_library = nullptr;
};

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
    return -1;
}

std::optional<QString> sfntName(FT_Face face, FT_UShort nameId)
{
    const FT_UInt count = std::min<FT_UInt>(FT_Get_Sfnt_Name_Count(face), 10'000);
    int bestRank = 100;
    QString best;
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != nameId)
            continue;
        const int rank = nameRank(name);
        if (rank < 0 || rank >= bestRank)
            continue;
        QString text = decodedName(name);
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
    const int count = int(std::clamp<FT_Long>(first->num_faces, 1, maxFaces));
    QList<FontDescriptor> found{{path, 0}};
    for (int index = 1; index < count; ++index) {
        if (const FaceHandle face{library.face(path, index)})
            found.append({path, index});
    }
    return found;
}

namespace {

FaceInfo faceInfo(const FaceHandle& face, const FontLibrary& library)
{
    FaceInfo info;
    auto setName = [&](NameKey key, const std::optional<QString>& value) {
        if (value && !value->isEmpty())
            info.names.insert(key, *value);
    };
    if (FT_IS_SFNT(face.get())) {
        // The typographic family and style, where a face gives them, as the desktop groups faces.
        setName(NameKey::family, sfntName(face.get(), TT_NAME_ID_TYPOGRAPHIC_FAMILY));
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
    if (const char* postScript = FT_Get_Postscript_Name(face.get()))
        info.postScriptName = QString::fromLatin1(postScript);
    info.glyphs = qint64(face->num_glyphs);
    if (FT_HAS_MULTIPLE_MASTERS(face.get())) {
        FT_MM_Var* variations = nullptr;
        if (FT_Get_MM_Var(face.get(), &variations) == 0 && variations) {
            info.variationAxes = int(variations->num_axis);
            FT_Done_MM_Var(library.library(), variations);
        }
    }
    return info;
}

} // namespace

std::optional<FaceInfo> open(const FontDescriptor& descriptor)
{
    const FontLibrary library;
    const FaceHandle face(library.face(descriptor.path, descriptor.index));
    if (!face)
        return std::nullopt;
    return faceInfo(face, library);
}

QList<std::pair<FontDescriptor, FaceInfo>> faces(const QString& path)
{
    const FontLibrary library;
    FaceHandle face(library.face(path, 0));
    if (!face)
        return {};
    const int count = int(std::clamp<FT_Long>(face->num_faces, 1, maxFaces));
    QList<std::pair<FontDescriptor, FaceInfo>> found;
    found.append({FontDescriptor{path, 0}, faceInfo(face, library)});
    for (int index = 1; index < count; ++index) {
        face.reset(library.face(path, index));
        if (face)
            found.append({FontDescriptor{path, index}, faceInfo(face, library)});
    }
    return found;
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
    AvailableFonts& cache = availableFonts();
    const std::lock_guard guard(cache.lock);
    if (cache.config && FcConfigUptoDate(cache.config))
        return cache.names;
    if (cache.config)
        FcConfigDestroy(cache.config);
    cache.config = nullptr;
    cache.names.clear();
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return {};
    QSet<QString> names;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_POSTSCRIPT_NAME, nullptr);
    if (FcFontSet* fonts = FcFontList(config, pattern, objects)) {
        for (int index = 0; index < fonts->nfont; ++index) {
            FcChar8* name = nullptr;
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
