/*
 * Lays out single lines of text from a font file held in memory and turns them into 8-bit coverage
 * masks through FreeType. A call to line() first looks for a result left by prepare() and
 * otherwise runs set(), which opens the face, maps characters to glyphs, advances a pen with
 * kerning and merges the glyph bitmaps into one image. Opened faces, rendered glyphs and prepared
 * lines are kept in one private store. Nothing here locks that store, so calls on one object must
 * not overlap.
 */
#include "views/viewers/FaceGlyphs.h"

#include "platform/media/FontFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <climits>
#include <optional>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

namespace {

// Past this width (device pixels) a line is measured but not inked: it runs
// off any screen.
constexpr int maxInkedWidth = 16384;
// Glyph bitmaps kept before the store starts over.
constexpr qsizetype maxKeptGlyphs = 8192;

struct Glyph {
    QImage mask;          // Format_Alpha8; null for a glyph without ink
    int left = 0;         // from the pen to the bitmap's left, device pixels
    int top = 0;          // from the baseline up to the bitmap's top
    FT_Pos advance = 0;   // 26.6 device pixels
};

// A glyph of a face at a size (26.6 device pixels).
struct GlyphKey {
    int face = 0;
    FT_F26Dot6 size = 0;
    FT_UInt glyph = 0;
    bool operator==(const GlyphKey&) const = default;
};

size_t qHash(const GlyphKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.face, qint64(key.size), key.glyph);
}

// A line of a face at a size for a screen.
struct LineKey {
    int face = 0;
    qint64 size = 0;    // 26.6 logical pixels
    qint64 ratio = 0;   // the device pixel ratio in 1024ths
    QString text;
    bool operator==(const LineKey&) const = default;
};

size_t qHash(const LineKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.face, key.size, key.ratio, key.text);
}

// Fractions are rounded to whole steps so that keys compare as integers: 13.5 pixels becomes 864
// and a ratio of 1.25 becomes 1280. Sizes that round to the same 64th share one prepared line.
LineKey lineKey(int face, qreal pixelSize, const QString& text, qreal devicePixelRatio)
{
    return {face, qRound64(pixelSize * 64), qRound64(devicePixelRatio * 1024), text};
}

// The glyph bitmap FreeType rendered, as 8-bit coverage.
QImage coverage(FT_Library library, const FT_Bitmap& bitmap)
{
    if (bitmap.width == 0 || bitmap.rows == 0 || !bitmap.buffer)
        return {};
    QImage image(int(bitmap.width), int(bitmap.rows), QImage::Format_Alpha8);
    if (image.isNull())
        return {};
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256) {
        // Copied row by row because QImage pads its lines to 4 bytes, while FreeType's pitch may
        // differ.
        for (unsigned row = 0; row < bitmap.rows; ++row)
            std::memcpy(image.scanLine(int(row)), bitmap.buffer + qptrdiff(row) * bitmap.pitch, bitmap.width);
        return image;
    }
    // Monochrome, 2- and 4-bit grey and colour bitmaps: to 8 bits, scaled to full range.
    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    if (FT_Bitmap_Convert(library, &bitmap, &converted, 1) != 0 || converted.num_grays < 2) {
        FT_Bitmap_Done(library, &converted);
        return {};
    }
    // The highest grey value, which has to map to 255. With 4 greys this is 3, so a value of 1
    // becomes 85; with 2 greys it is 1, so a set pixel becomes 255.
    const int top = converted.num_grays - 1;
    for (unsigned row = 0; row < converted.rows && row < unsigned(image.height()); ++row) {
        const unsigned char* from = converted.buffer + qptrdiff(row) * converted.pitch;
        uchar* to = image.scanLine(int(row));
        for (unsigned column = 0; column < converted.width && column < unsigned(image.width()); ++column)
            to[column] = uchar(std::min(255, from[column] * 255 / top));
    }
    FT_Bitmap_Done(library, &converted);
    return image;
}

} // namespace

struct FaceGlyphs::Private {
    // FreeType reads memory faces straight from these bytes without copying them, so they must
    // stay unchanged while any face is open.
    QByteArray file;
    FT_Library library = nullptr;
    QHash<int, FT_Face> faces;   // opened on first use; null when the face cannot be opened
    QHash<GlyphKey, Glyph> glyphs;
    QHash<LineKey, GlyphLine> prepared;

    ~Private()
    {
        // Faces go before the library, since FT_Done_FreeType also destroys the faces still open
        // and would leave these handles dangling. The file bytes are still alive here, as members
        // are destroyed after this body.
        for (FT_Face face : std::as_const(faces))
            if (face)
                FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    FT_Face face(int index)
    {
        if (const auto found = faces.constFind(index); found != faces.cend())
            return *found;
        FT_Face opened = nullptr;
        // An index out of range returns before the insert below, so bad requests don't fill the
        // table. A face that FreeType refuses is stored as null and isn't tried again.
        if (index < 0 || index >= FontFile::maxFaces || file.isEmpty() || file.size() > FontFile::maxFileSize)
            return nullptr;
        if (!library && FT_Init_FreeType(&library) != 0)
            library = nullptr;
        if (!library
            || FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(file.constData()), FT_Long(file.size()),
                                  FT_Long(index), &opened)
                != 0)
            opened = nullptr;
        faces.insert(index, opened);
        return opened;
    }

    // A copy (the bitmap is shared): the store moves its entries as it grows.
    std::optional<Glyph> glyph(int faceIndex, FT_Face face, FT_F26Dot6 size, FT_UInt index)
    {
        // The size serves only as part of the key: FreeType loads at whatever size the face is set
        // to, so the caller must have set that same size first.
        const GlyphKey key{faceIndex, size, index};
        if (const auto found = glyphs.constFind(key); found != glyphs.cend())
            return *found;
        // A glyph that can't be loaded is replaced by glyph 0, the font's missing-character shape,
        // and stored under the index asked for. Without even that, the caller gets nothing.
        if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0
            && (index == 0 || FT_Load_Glyph(face, 0, FT_LOAD_TARGET_LIGHT) != 0))
            return std::nullopt;
        FT_GlyphSlot slot = face->glyph;
        Glyph made;
        made.advance = slot->advance.x;
        if (slot->format == FT_GLYPH_FORMAT_BITMAP || FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            // The slot belongs to the face and is overwritten by the next load, so the pixels are
            // copied out now.
            made.mask = coverage(library, slot->bitmap);
            made.left = slot->bitmap_left;
            made.top = slot->bitmap_top;
        }
        if (glyphs.size() >= maxKeptGlyphs)
            glyphs.clear();
        glyphs.insert(key, made);
        return made;
    }

    GlyphLine set(int faceIndex, qreal pixelSize, const QString& text, qreal ratio)
    {
        FT_Face face = this->face(faceIndex);
        // Written as negated comparisons so that NaN is turned away as well as zero and negative
        // values.
        if (!face || !(pixelSize > 0) || !(ratio > 0) || pixelSize * ratio > 4096)
            return {};
        // For example, 16 logical pixels at a ratio of 1.5 are 24 device pixels, or 1536 in 26.6.
        // At 72 dpi a point equals a pixel, so the size passes through unscaled.
        const FT_F26Dot6 size = FT_F26Dot6(std::lround(pixelSize * ratio * 64));
        if (FT_Set_Char_Size(face, 0, size, 72, 72) != 0)
            return {};
        const bool kerns = FT_HAS_KERNING(face);

        struct Placed {
            Glyph glyph;
            int x;   // device pixels
        };
        QList<Placed> placed;
        placed.reserve(text.size());
        GlyphLine line;
        line.edges.reserve(text.size() + 1);
        FT_Pos pen = 0;   // 26.6 device pixels
        FT_UInt previous = 0;
        for (qsizetype at = 0; at < text.size();) {
            const bool pair =
                text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate();
            const char32_t code = pair ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1)) : text.at(at).unicode();
            // One edge for each UTF-16 unit, taken before kerning, so that edges can be indexed by
            // string position. Both halves of a surrogate pair get the same edge: a letter
            // followed by an emoji has 3 units and, with the closing edge, 4 entries.
            for (int unit = 0; unit < (pair ? 2 : 1); ++unit)
                line.edges.append(qreal(pen) / 64 / ratio);
            at += pair ? 2 : 1;
            const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code));
            if (index == 0)
                ++line.missing;
            // Glyph 0 on either side switches kerning off for the pair.
            if (kerns && previous && index) {
                FT_Vector kerning{};
                if (FT_Get_Kerning(face, previous, index, FT_KERNING_UNFITTED, &kerning) == 0)
                    pen += kerning.x;
            }
            previous = index;
            const std::optional<Glyph> shape = glyph(faceIndex, face, size, index);
            if (!shape)
                continue;
            // Only the drawing position is rounded to a whole pixel: a pen of 100 gives (100 + 32)
            // >> 6 = 2. The pen keeps its fraction, so rounding errors don't add up along the
            // line.
            placed.append({*shape, int((pen + 32) >> 6)});
            pen += shape->advance;
        }
        line.edges.append(qreal(pen) / 64 / ratio);

        // The line's ink: every glyph's coverage laid over the others.
        int left = INT_MAX, right = INT_MIN, top = INT_MIN, bottom = INT_MAX;   // y up from the baseline
        for (const Placed& one : std::as_const(placed)) {
            const QImage& mask = one.glyph.mask;
            if (mask.isNull() || one.x + one.glyph.left > maxInkedWidth)
                continue;
            left = std::min(left, one.x + one.glyph.left);
            right = std::max(right, one.x + one.glyph.left + mask.width());
            top = std::max(top, one.glyph.top);
            bottom = std::min(bottom, one.glyph.top - mask.height());
        }
        // Text without ink, such as spaces, keeps its edges and missing count but has a null mask.
        if (left >= right || bottom >= top)
            return line;
        right = std::min(right, left + maxInkedWidth);
        QImage ink(right - left, top - bottom, QImage::Format_Alpha8);
        if (ink.isNull())
            return line;
        ink.fill(0);
        for (const Placed& one : std::as_const(placed)) {
            const QImage& mask = one.glyph.mask;
            const int x = one.x + one.glyph.left - left;
            const int y = top - one.glyph.top;
            if (mask.isNull() || x >= ink.width())
                continue;
            const int width = std::min(mask.width(), ink.width() - x);
            for (int row = 0; row < mask.height(); ++row) {
                const uchar* from = mask.constScanLine(row);
                uchar* to = ink.scanLine(y + row) + x;
                for (int column = std::max(0, -x); column < width; ++column) {
                    const int a = from[column];
                    const int b = to[column];
                    // Overlapping coverage is combined as a + b - ab, which can't pass 255: 128
                    // over 128 gives 256 - 64 = 192, and 255 over anything stays 255.
                    to[column] = uchar(a + b - (a * b + 127) / 255);
                }
            }
        }
        ink.setDevicePixelRatio(ratio);
        line.mask = ink;
        // Y is negated because FreeType counts up from the baseline and Qt counts down.
        line.origin = QPointF(left / ratio, -top / ratio);
        return line;
    }
};

FaceGlyphs::FaceGlyphs(QByteArray file)
    : d(std::make_unique<Private>())
{
    d->file = std::move(file);
}

FaceGlyphs::~FaceGlyphs() = default;

// A prepared line is moved out and forgotten, so a second identical call sets the text again.
GlyphLine FaceGlyphs::line(int face, qreal pixelSize, const QString& text, qreal devicePixelRatio)
{
    if (!d->prepared.isEmpty()) {
        const auto found = d->prepared.find(lineKey(face, pixelSize, text, devicePixelRatio));
        if (found != d->prepared.end()) {
            GlyphLine made = std::move(*found);
            d->prepared.erase(found);
            return made;
        }
    }
    return d->set(face, pixelSize, text, devicePixelRatio);
}

// Does the layout ahead of time; the result, even an empty one, waits until line() asks with an
// equal key.
void FaceGlyphs::prepare(int face, qreal pixelSize, const QString& text, qreal devicePixelRatio)
{
    const LineKey key = lineKey(face, pixelSize, text, devicePixelRatio);
    if (!d->prepared.contains(key))
        d->prepared.insert(key, d->set(face, pixelSize, text, devicePixelRatio));
}

QString FaceGlyphs::familyName(int face)
{
    const FT_Face opened = d->face(face);
    return opened && opened->family_name ? QString::fromUtf8(opened->family_name) : QString();
}
