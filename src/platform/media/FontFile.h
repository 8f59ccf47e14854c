#pragma once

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
