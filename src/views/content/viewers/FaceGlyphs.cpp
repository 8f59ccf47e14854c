#include "views/content/viewers/FaceGlyphs.h"

#include "platform/media/FontFile.h"
#include "support/concurrency/ParallelLoop.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <climits>
#include <mutex>
#include <optional>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

namespace {

// Past this width (device pixels) a line is measured but not inked: it runs
// off any screen.
constexpr int maxInkedWidth = 16384;
// Lines made beforehand are set in at most this many groups side by side.
constexpr qint64 maxGroups = 2;
// Glyph bitmaps kept before the store starts over.
constexpr qsizetype maxKeptGlyphs = 8192;

struct Glyph {
    qsizetype bits = -1;  // where its coverage starts in the store's bytes, `width` a row; -1 without ink
    int width = 0;        // device pixels
    int rows = 0;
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

LineKey lineKey(int face, qreal pixelSize, const QString& text, qreal devicePixelRatio)
{
    return {face, qRound64(pixelSize * 64), qRound64(devicePixelRatio * 1024), text};
}

// Glyphs rasterised once and kept: their places by face, size and glyph,
// and all their coverage in one run of bytes (one allocation, not one per glyph).
struct GlyphStore {
    QHash<GlyphKey, Glyph> glyphs;
    QByteArray bits;

    void clear()
    {
        glyphs.clear();
        bits.clear();
    }
    // Takes in `other`'s glyphs (those it does not hold yet).
    void add(const GlyphStore& other)
    {
        const qsizetype base = bits.size();
        bits.append(other.bits);
        for (auto entry = other.glyphs.cbegin(); entry != other.glyphs.cend(); ++entry) {
            Glyph moved = entry.value();
            if (moved.bits >= 0)
                moved.bits += base;
            if (!glyphs.contains(entry.key()))
                glyphs.insert(entry.key(), moved);
        }
    }
};

// Keeps the glyph bitmap FreeType rendered in `store` as 8-bit coverage;
// sets `glyph`'s bitmap fields (none when it has no ink).
void keepCoverage(FT_Library library, const FT_Bitmap& bitmap, GlyphStore& store, Glyph& glyph)
{
    if (bitmap.width == 0 || bitmap.rows == 0 || !bitmap.buffer || bitmap.width > 65536 || bitmap.rows > 65536)
        return;
    const qsizetype width = qsizetype(bitmap.width);
    const qsizetype rows = qsizetype(bitmap.rows);
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256) {
        const qsizetype at = store.bits.size();
        store.bits.resize(at + width * rows);
        uchar* to = reinterpret_cast<uchar*>(store.bits.data()) + at;
        for (qsizetype row = 0; row < rows; ++row)
            std::memcpy(to + row * width, bitmap.buffer + qptrdiff(row) * bitmap.pitch, size_t(width));
        glyph.bits = at;
        glyph.width = int(width);
        glyph.rows = int(rows);
        return;
    }
    // Monochrome, 2- and 4-bit grey and colour bitmaps: to 8 bits, scaled to full range.
    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    if (FT_Bitmap_Convert(library, &bitmap, &converted, 1) != 0 || converted.num_grays < 2) {
        FT_Bitmap_Done(library, &converted);
        return;
    }
    const int top = converted.num_grays - 1;
    const qsizetype at = store.bits.size();
    store.bits.resize(at + width * rows);
    uchar* to = reinterpret_cast<uchar*>(store.bits.data()) + at;
    std::memset(to, 0, size_t(width * rows));
    for (unsigned row = 0; row < converted.rows && qsizetype(row) < rows; ++row) {
        const unsigned char* from = converted.buffer + qptrdiff(row) * converted.pitch;
        for (unsigned column = 0; column < converted.width && qsizetype(column) < width; ++column)
            to[qsizetype(row) * width + column] = uchar(std::min(255, from[column] * 255 / top));
    }
    FT_Bitmap_Done(library, &converted);
    glyph.bits = at;
    glyph.width = int(width);
    glyph.rows = int(rows);
}

// Glyph `index` of `face` (face `faceIndex` of the file) at `size`, from
// `store` or rasterised into it. A copy: the store moves its entries as it grows.
std::optional<Glyph> glyph(FT_Library library, GlyphStore& store, int faceIndex, FT_Face face, FT_F26Dot6 size,
                           FT_UInt index)
{
    const GlyphKey key{faceIndex, size, index};
    if (const auto found = store.glyphs.constFind(key); found != store.glyphs.cend())
        return *found;
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0
        && (index == 0 || FT_Load_Glyph(face, 0, FT_LOAD_TARGET_LIGHT) != 0))
        return std::nullopt;
    FT_GlyphSlot slot = face->glyph;
    Glyph made;
    made.advance = slot->advance.x;
    if (slot->format == FT_GLYPH_FORMAT_BITMAP || FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
        if (store.glyphs.size() >= maxKeptGlyphs)
            store.clear();
        keepCoverage(library, slot->bitmap, store, made);
        made.left = slot->bitmap_left;
        made.top = slot->bitmap_top;
    } else if (store.glyphs.size() >= maxKeptGlyphs) {
        store.clear();
    }
    store.glyphs.insert(key, made);
    return made;
}

// `text` set in `face` (face `faceIndex` of the file), its glyphs taken
// from and kept in `store`.
GlyphLine setLine(FT_Library library, GlyphStore& store, int faceIndex, FT_Face face, qreal pixelSize,
                  const QString& text, qreal ratio)
{
    if (!face || !(pixelSize > 0) || !(ratio > 0) || pixelSize * ratio > 4096)
        return {};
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
        const bool pair = text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1)) : text.at(at).unicode();
        for (int unit = 0; unit < (pair ? 2 : 1); ++unit)
            line.edges.append(qreal(pen) / 64 / ratio);
        at += pair ? 2 : 1;
        const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code));
        if (index == 0)
            ++line.missing;
        if (kerns && previous && index) {
            FT_Vector kerning{};
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_UNFITTED, &kerning) == 0)
                pen += kerning.x;
        }
        previous = index;
        const std::optional<Glyph> shape = glyph(library, store, faceIndex, face, size, index);
        if (!shape)
            continue;
        placed.append({*shape, int((pen + 32) >> 6)});
        pen += shape->advance;
    }
    line.edges.append(qreal(pen) / 64 / ratio);

    // The line's ink: every glyph's coverage laid over the others.
    int left = INT_MAX, right = INT_MIN, top = INT_MIN, bottom = INT_MAX;   // y up from the baseline
    for (const Placed& one : std::as_const(placed)) {
        if (one.glyph.bits < 0 || one.x + one.glyph.left > maxInkedWidth)
            continue;
        left = std::min(left, one.x + one.glyph.left);
        right = std::max(right, one.x + one.glyph.left + one.glyph.width);
        top = std::max(top, one.glyph.top);
        bottom = std::min(bottom, one.glyph.top - one.glyph.rows);
    }
    if (left >= right || bottom >= top)
        return line;
    right = std::min(right, left + maxInkedWidth);
    QImage ink(right - left, top - bottom, QImage::Format_Alpha8);
    if (ink.isNull())
        return line;
    ink.fill(0);
    uchar* const bits = ink.bits();
    const qsizetype stride = ink.bytesPerLine();
    const auto* const stored = reinterpret_cast<const uchar*>(store.bits.constData());
    const int inkWidth = ink.width();
    int inkedRight = 0;   // no ink lies right of this yet
    for (const Placed& one : std::as_const(placed)) {
        const int x = one.x + one.glyph.left - left;
        const int y = top - one.glyph.top;
        if (one.glyph.bits < 0 || x >= inkWidth)
            continue;
        const int width = std::min(one.glyph.width, inkWidth - x);
        const int rows = one.glyph.rows;
        const uchar* source = stored + one.glyph.bits;
        const qsizetype pitch = one.glyph.width;
        // Beside the ink so far (most glyphs): copied, not laid over.
        const bool clear = x >= inkedRight;
        inkedRight = std::max(inkedRight, x + width);
        if (clear) {
            for (int row = 0; row < rows; ++row)
                std::memcpy(bits + (y + row) * stride + x, source + row * pitch, size_t(width));
            continue;
        }
        for (int row = 0; row < rows; ++row) {
            const uchar* from = source + row * pitch;
            uchar* to = bits + (y + row) * stride + x;
            for (int column = std::max(0, -x); column < width; ++column) {
                const int a = from[column];
                const int b = to[column];
                to[column] = uchar(a + b - (a * b + 127) / 255);
            }
        }
    }
    ink.setDevicePixelRatio(ratio);
    line.mask = ink;
    line.origin = QPointF(left / ratio, -top / ratio);
    return line;
}

} // namespace

QImage GlyphLine::filled(const QImage& mask, QRgb colour)
{
    if (mask.isNull())
        return {};
    // One premultiplied pixel for each of the 256 coverage levels.
    QRgb levels[256];
    const uint red = qRed(colour), green = qGreen(colour), blue = qBlue(colour), alpha = qAlpha(colour);
    for (uint level = 0; level < 256; ++level) {
        const uint a = (level * alpha + 127) / 255;
        levels[level] = qRgba(int((red * a + 127) / 255), int((green * a + 127) / 255), int((blue * a + 127) / 255),
                              int(a));
    }
    QImage out(mask.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    const uchar* from = mask.constBits();
    const qsizetype fromStride = mask.bytesPerLine();
    uchar* to = out.bits();
    const qsizetype toStride = out.bytesPerLine();
    const int width = mask.width();
    const int height = mask.height();
    for (int row = 0; row < height; ++row) {
        const uchar* source = from + row * fromStride;
        auto* target = reinterpret_cast<QRgb*>(to + row * toStride);
        for (int column = 0; column < width; ++column)
            target[column] = levels[source[column]];
    }
    out.setDevicePixelRatio(mask.devicePixelRatio());
    return out;
}

struct FaceGlyphs::Private {
    QByteArray file;
    FT_Library library = nullptr;
    QHash<int, FT_Face> faces;   // opened on first use; null when the face cannot be opened
    GlyphStore glyphs;
    QHash<LineKey, GlyphLine> prepared;

    ~Private()
    {
        for (FT_Face face : std::as_const(faces))
            if (face)
                FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    bool opens(int index) const
    {
        return index >= 0 && index < FontFile::maxFaces && !file.isEmpty() && file.size() <= FontFile::maxFileSize;
    }

    FT_Library ensureLibrary()
    {
        if (!library && FT_Init_FreeType(&library) != 0)
            library = nullptr;
        return library;
    }

    // A face of the file of its own; null when it cannot be opened. Closed with FT_Done_Face.
    FT_Face open(int index)
    {
        FT_Face opened = nullptr;
        if (!opens(index) || !ensureLibrary()
            || FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(file.constData()), FT_Long(file.size()),
                                  FT_Long(index), &opened)
                   != 0)
            return nullptr;
        return opened;
    }

    FT_Face face(int index)
    {
        if (const auto found = faces.constFind(index); found != faces.cend())
            return *found;
        if (!opens(index))
            return nullptr;
        FT_Face opened = open(index);
        faces.insert(index, opened);
        return opened;
    }

    GlyphLine set(int faceIndex, qreal pixelSize, const QString& text, qreal ratio)
    {
        FT_Face opened = face(faceIndex);
        return opened ? setLine(library, glyphs, faceIndex, opened, pixelSize, text, ratio) : GlyphLine{};
    }
};

FaceGlyphs::FaceGlyphs(QByteArray file)
    : d(std::make_unique<Private>())
{
    d->file = std::move(file);
}

FaceGlyphs::~FaceGlyphs() = default;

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

void FaceGlyphs::prepare(int face, qreal pixelSize, const QString& text, qreal devicePixelRatio)
{
    prepare({LineOrder{face, pixelSize, text, std::nullopt}}, devicePixelRatio);
}

void FaceGlyphs::prepare(const QList<LineOrder>& lines, qreal devicePixelRatio)
{
    // The lines by face and size, a size's lines together so that each
    // glyph is rasterised once. The sizes of a face are then gathered into
    // groups that are set side by side, each on one thread in a face of its
    // own (FreeType's faces are not shared between threads; a face reused
    // for several sizes is cheaper than one opened for each).
    struct Size {
        int face = 0;
        qint64 size = 0;   // as in the line's key
        QList<qsizetype> lines;
        qint64 cost = 0;   // roughly what rasterising its glyphs takes
        QSet<char16_t> characters;
    };
    QList<Size> sizes;
    QSet<LineKey> ordered;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const LineOrder& order = lines.at(index);
        const LineKey key = lineKey(order.face, order.pixelSize, order.text, devicePixelRatio);
        if (d->prepared.contains(key) || ordered.contains(key))
            continue;
        ordered.insert(key);
        auto size = std::find_if(sizes.begin(), sizes.end(),
                                 [&](const Size& one) { return one.face == key.face && one.size == key.size; });
        if (size == sizes.end())
            size = sizes.insert(sizes.end(), Size{key.face, key.size, {}, 0, {}});
        size->lines.append(index);
        for (const QChar character : order.text)
            size->characters.insert(character.unicode());
    }
    if (sizes.isEmpty())
        return;
    // A glyph costs about its outline plus its area. The sizes of a face go
    // into a few groups, none smaller than its largest size: more threads
    // only wait for each other (and open the face once more each).
    qint64 largest = 0;
    qint64 total = 0;
    for (Size& size : sizes) {
        const qint64 pixels = std::max<qint64>(1, size.size * qRound64(devicePixelRatio * 1024) / (64 * 1024));
        size.cost = qint64(size.characters.size()) * (16 + pixels);
        largest = std::max(largest, size.cost);
        total += size.cost;
    }
    largest = std::max(largest, total / maxGroups);
    struct Group {
        int face = 0;
        QList<qsizetype> lines;
        qint64 cost = 0;
        GlyphStore glyphs;
    };
    QList<Group> groups;
    for (const Size& size : std::as_const(sizes)) {
        auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& one) {
            return one.face == size.face && one.cost + size.cost <= largest;
        });
        if (group == groups.end())
            group = groups.insert(groups.end(), Group{size.face, {}, 0, {}});
        group->lines.append(size.lines);
        group->cost += size.cost;
    }
    // The largest first: the last to start are the quickest to end.
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.cost > b.cost; });
    const FT_Library library = d->ensureLibrary();
    std::vector<GlyphLine> made(size_t(lines.size()));
    std::mutex opening;   // the faces of one library are opened and closed one at a time
    ParallelLoop::perform(ThreadPools::Pool::shared, size_t(groups.size()), [&](size_t at) {
        Group& group = groups[qsizetype(at)];
        FT_Face face = nullptr;
        if (library) {
            const std::lock_guard lock(opening);
            face = d->open(group.face);
        }
        for (const qsizetype index : std::as_const(group.lines)) {
            const LineOrder& order = lines.at(index);
            GlyphLine line;
            if (face)
                line = setLine(library, group.glyphs, group.face, face, order.pixelSize, order.text, devicePixelRatio);
            if (order.colour && !line.mask.isNull()) {
                line.painted = GlyphLine::filled(line.mask, *order.colour);
                line.paintedColour = *order.colour;
            }
            made[size_t(index)] = std::move(line);
        }
        if (face) {
            const std::lock_guard lock(opening);
            FT_Done_Face(face);
        }
    });
    for (Group& group : groups) {
        for (const qsizetype index : std::as_const(group.lines)) {
            const LineOrder& order = lines.at(index);
            d->prepared.insert(lineKey(order.face, order.pixelSize, order.text, devicePixelRatio),
                               std::move(made[size_t(index)]));
        }
        // Their glyphs serve the lines set later.
        if (d->glyphs.glyphs.size() + group.glyphs.glyphs.size() <= maxKeptGlyphs)
            d->glyphs.add(group.glyphs);
    }
}

QString FaceGlyphs::familyName(int face)
{
    const FT_Face opened = d->face(face);
    return opened && opened->family_name ? QString::fromUtf8(opened->family_name) : QString();
}
