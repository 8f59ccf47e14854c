#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <memory>
#include <optional>

// One line of text set in a face of a font file: where each character
// begins and the line's coverage, ready to be filled with a colour.
struct GlyphLine {
    QList<qreal> edges;   // logical pixels from the pen's start, one per character and one where the text ends
    QImage mask;          // Format_Alpha8 coverage in device pixels, its device pixel ratio set; null when nothing inks
    QPointF origin;       // the mask's top left from the pen's start on the baseline, in logical pixels
    int missing = 0;      // characters the face has no glyph for (drawn as its missing-glyph shape)
    // The ink filled with `paintedColour` (ARGB32 premultiplied, device
    // pixels), when the line was made beforehand for a colour; else null.
    QImage painted;
    QRgb paintedColour = 0;

    bool isNull() const { return edges.isEmpty(); }

    // `mask` filled with `colour`: the coverage as the colour's alpha, premultiplied.
    static QImage filled(const QImage& mask, QRgb colour);
};

// A line to set beforehand: `text` in face `face` at `pixelSize` logical
// pixels, its ink also filled with `colour` when one is given.
struct LineOrder {
    int face = 0;
    qreal pixelSize = 0;
    QString text;
    std::optional<QRgb> colour;
};

// The faces of one font file's bytes, opened and rasterised with FreeType:
// nothing is registered with the desktop or the application's font database.
// Lines are set one glyph per character (a surrogate pair shares its
// glyph), with the face's pair kerning, each glyph on a whole device pixel.
// Each glyph is rasterised once per face and size and kept for later lines.
// Used by one thread at a time: it may be filled on a worker and then handed
// to the main thread.
class FaceGlyphs {
public:
    explicit FaceGlyphs(QByteArray file);
    ~FaceGlyphs();
    FaceGlyphs(const FaceGlyphs&) = delete;
    FaceGlyphs& operator=(const FaceGlyphs&) = delete;

    // `text` in face `face` at `pixelSize` logical pixels, for a screen of
    // `devicePixelRatio`; null when the face cannot be opened or set at that
    // size (the caller draws in another font). A line made beforehand by
    // `prepare` with the same arguments is handed out once.
    GlyphLine line(int face, qreal pixelSize, const QString& text, qreal devicePixelRatio);
    // Sets the line now and keeps it for `line`.
    void prepare(int face, qreal pixelSize, const QString& text, qreal devicePixelRatio);
    // Sets the lines now, for a screen of `devicePixelRatio`, and keeps them
    // for `line`. The lines of each face and size are set on one thread, the
    // others beside them on free threads of the shared pool; returns when
    // all are set.
    void prepare(const QList<LineOrder>& lines, qreal devicePixelRatio);

    // The family name FreeType reads from face `face`; empty when it cannot be opened.
    QString familyName(int face);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
