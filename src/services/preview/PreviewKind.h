#pragma once

#include <QSet>
#include <QString>

struct FileItem;

// The kind of previewer that suits an item, decided from the item alone (its
// folder flag, its extension, its category); no file is opened. Also the one
// list of the extensions of Markdown notes, which every part that tells a
// note from another file tests against.
class PreviewKind {
public:
    enum Value : quint8 {
        markdown,  // read as text, then rendered (or edited)
        text,      // any other text: read as text, shown read-only (or edited)
        folder,    // the list of a folder's children
        archive,   // the list of an archive's members
        image,     // the image viewer
        font,      // the font viewer
        quickLook, // the desktop's own preview of the file
    };

    constexpr PreviewKind(Value value) : m_value(value) {}
    // Folder first, then the extension of the item's own url (lowercased;
    // a link's target is not consulted) against the Markdown, archive, image
    // and font lists, then the item's category.
    explicit PreviewKind(const FileItem& item);

    constexpr operator Value() const { return m_value; }

    // "md", "markdown", "mdown", "mkd", "mdx": lower case, without the dot.
    static const QSet<QString>& markdownExtensions();

private:
    Value m_value;
};

// The extensions that the image and font viewers take, lower case, without
// the dot. The viewers (when they land) answer their own `extensions` from these.
namespace ViewerExtensions {
// "png", "jpg", "jpeg", "heic", "heif", "webp", "avif", "tif", "tiff", "bmp".
const QSet<QString>& image();
// "ttf", "otf", "ttc", "otc", "woff", "woff2", "dfont".
const QSet<QString>& font();
} // namespace ViewerExtensions
