#pragma once

#include <QList>
#include <QImage>
#include <QString>
#include <QtGlobal>
#include <expected>
#include <optional>

// Turns one picture file into a new picture file beside it: in another
// format, at a smaller size, or both; the source is never changed. Reading
// and writing go through Qt's image plugins (WebP through the cwebp tool,
// HEIC and AVIF through libheif).
// Stateless but for the encoder's path, found once per process; every
// operation may run on any thread, except `copyImages` (main thread; its
// pictures are read by `readImages`, on any thread).
namespace ImageConverter {

// A format pictures can be converted to.
struct Format {
    enum Value : quint8 { png, jpeg, webp, avif, heic };
    Value value = png;

    Format(Value v) : value(v) {} // NOLINT: a case is a format

    // Every case, in declaration order.
    static QList<Format> allCases();
    // The formats offered for conversion: every case, but WebP only with
    // the encoder (AVIF and HEIC are written through libheif).
    static QList<Format> available();
    // The case with this raw value; none for any other string.
    static std::optional<Format> fromRawValue(const QString& raw);

    QString rawValue() const;
    QString title() const;          // "JPEG", "PNG", …
    QString fileExtension() const;  // "jpg" for jpeg, else the raw value

    bool operator==(const Format&) const = default;
};

// A smaller size: a factor for both sides, or the longest side in pixels.
struct Resize {
    enum class Kind : quint8 { scale, fit };
    Kind kind = Kind::scale;
    double factor = 1;
    int pixels = 0;

    static Resize scale(double factor) { return {Kind::scale, factor, 0}; }
    static Resize fit(int pixels) { return {Kind::fit, 1, pixels}; }
    // The sizes the menus offer: 50%, 25%, then fitting in 2560, 1920, 1280 and 800 px.
    static const QList<Resize>& choices();

    // "50%" (the factor × 100 to the nearest whole number), "Fit in 1024 px".
    QString title() const;

    bool operator==(const Resize&) const = default;
};

// What went wrong, named after a file.
struct Failure {
    QString name;
    // "Couldn’t convert “<name>”."
    QString message() const;

    bool operator==(const Failure&) const = default;
};

// The WebP encoder: /usr/bin/cwebp, then /usr/local/bin/cwebp, when one is an
// executable file; looked up once per process.
const std::optional<QString>& cwebp();

// Converts one file and returns the new file's path. No format: keep the
// picture's kind (PNG for kinds that cannot be written); no resize: keep the
// size. A picture is decoded at its target size, turned upright, and never
// enlarged. The result is written under a hidden temporary name and moved
// onto its free name without replacing anything; a failure leaves nothing.
std::expected<QString, Failure> convert(const QString& source, std::optional<Format> to, std::optional<Resize> resize);

// The free name of the converted file in the source's folder: the source's
// base (with " 1024px", " 25%", or a trailing "@2x" dropped at 50%) and the
// format's extension.
QString destination(const QString& source, Format format, std::optional<Resize> resize);

// The format a source keeps when none is asked for, from its extension.
Format sourceFormat(const QString& source);

// The pictures of files that can be read: the first one's picture and the
// readable files, in their order. Any thread.
struct ReadImages {
    QImage first;
    QList<QString> files;
};
ReadImages readImages(const QList<QString>& urls);
// Puts pictures read on the clipboard: the first picture as image data, with
// the readable files' URIs. False, and the clipboard untouched, when none
// could be read. Main thread.
bool copyImages(const ReadImages& read);

} // namespace ImageConverter
