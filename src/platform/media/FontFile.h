#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>

// One face of a font file: the file and the face's index in it. Enough to
// open the face again (FreeType) or to load it for drawing.
struct FontDescriptor {
    QString path;
    int index = 0;
    bool operator==(const FontDescriptor&) const = default;
};

// Our stand-in for the platform's font descriptors and font names, read with
// FreeType: the faces of a file (one per font of a collection) and, for each,
// its names, PostScript name, glyph count and variation axes. Reading never
// registers or installs anything. Thread-safe: every call uses its own
// FreeType library.
namespace FontFile {

enum class NameKey { family, style, version, designer, manufacturer };

struct FaceInfo {
    QHash<NameKey, QString> names;   // only names the face gives, never empty
    QString postScriptName;
    qint64 glyphs = 0;
    int variationAxes = 0;
    // The line's extent above and below the baseline, in ems (for laying out
    // lines before the face is loaded for drawing).
    double ascent = 0.8;
    double descent = 0.2;
};

// At most this many faces are read from one file.
inline constexpr int maxFaces = 256;
// Larger files are not read as fonts.
inline constexpr qint64 maxFileSize = qint64(1) * 1024 * 1024 * 1024;

// The faces of the file in its own order; empty when it holds no font.
QList<FontDescriptor> descriptors(const QString& path);

// The facts of one face; none when it cannot be opened.
std::optional<FaceInfo> open(const FontDescriptor& descriptor);

// Every face of the file with its facts, as `descriptors` and `open` give
// them, each face opened once.
QList<std::pair<FontDescriptor, FaceInfo>> faces(const QString& path);
// The same, read from the file's bytes already in memory (`path` names it
// in the descriptors).
QList<std::pair<FontDescriptor, FaceInfo>> faces(const QString& path, const QByteArray& bytes);

// Whether `head` (the first bytes of a file, at least four) begins with the
// header of a TrueType or OpenType font collection ("ttcf").
bool isCollection(const QByteArray& head);

// The kind of font file `head` (its first bytes, at least four) begins:
// "Font collection", "OpenType font" (CFF outlines) or "TrueType font", as
// the shared MIME database names these types; empty for anything else.
QString kindOf(const QByteArray& head);

// The font of face `index` of the file's bytes `file` as a file of one face,
// for drawers that open only the first face of what they are given: a face
// of a TrueType or OpenType collection is taken out with its own tables; any
// other font is itself at index 0. Empty when the face cannot be taken out
// (a damaged collection, an index it does not have, a later face of a
// format other than a collection).
QByteArray faceBytes(const QByteArray& file, int index);

// The PostScript names of every font the desktop's font configuration
// offers (fontconfig), as installed now. The configuration is loaded once
// and loaded again only when fontconfig finds its files or font folders
// changed, or after `forgetAvailableFonts`. Blocks while it asks; any thread.
QSet<QString> availablePostScriptNames();

// Makes the next `availablePostScriptNames` load the configuration afresh
// (after a font was installed).
void forgetAvailableFonts();

// The user's own font folder, where an installed font goes:
// `$XDG_DATA_HOME/fonts` (by default ~/.local/share/fonts). Creates nothing.
QString userFontsFolder();

} // namespace FontFile
