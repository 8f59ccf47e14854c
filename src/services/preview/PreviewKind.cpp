/*
 * Picks a previewer by a chain of tests in which the first match wins. The folder and special
 * flags return early, then the lower-case extension is looked up in one set after another, and
 * only an extension found in none of them leaves the choice to the category. The sets are
 * function-local statics, built on first use and handed out by reference.
 */
#include "services/preview/PreviewKind.h"

#include "records/FileItem.h"
#include "services/fileops/FileOperations.h"

#include <QFileInfo>

PreviewKind::PreviewKind(const FileItem& item)
    : m_value(text)
{
    // Tested before the name, so a folder called notes.md is still listed as a folder.
    if (item.isFolder) {
        m_value = folder;
        return;
    }
    // A FIFO, socket or device is never read: it is shown as what it is.
    if (item.isSpecial) {
        m_value = quickLook;
        return;
    }
    // The text after the last dot of the last path component; empty without a dot.
    const QString name = QFileInfo(item.url).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // The sets hold lower-case entries, so README.MD must become md to match. A name whose only
    // dot leads it, such as .md, also gives md.
    const QString ext = dot >= 0 ? name.mid(dot + 1).toLower() : QString();
    if (markdownExtensions().contains(ext))
        m_value = markdown;
    else if (FileOperations::archiveExtensions().contains(ext))
        m_value = archive;
    else if (ViewerExtensions::image().contains(ext))
        m_value = image;
    else if (ViewerExtensions::font().contains(ext))
        m_value = font;
    else {
        // Reached only when no set claims the extension; an unrecognised file in category other is
        // therefore tried as text.
        switch (FileCategory::Value(item.category)) {
        case FileCategory::code:
        case FileCategory::data:
        case FileCategory::text:
        case FileCategory::other:
            m_value = text;
            break;
        default:
            m_value = quickLook;
            break;
        }
    }
}

const QSet<QString>& PreviewKind::markdownExtensions()
{
    static const QSet<QString> extensions{QStringLiteral("md"), QStringLiteral("markdown"), QStringLiteral("mdown"),
                                          QStringLiteral("mkd"), QStringLiteral("mdx")};
    return extensions;
}

namespace ViewerExtensions {

const QSet<QString>& image()
{
    static const QSet<QString> extensions{QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                          QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("webp"),
                                          QStringLiteral("avif"), QStringLiteral("tif"),  QStringLiteral("tiff"),
                                          QStringLiteral("bmp")};
    return extensions;
}

const QSet<QString>& font()
{
    static const QSet<QString> extensions{QStringLiteral("ttf"),  QStringLiteral("otf"),   QStringLiteral("ttc"),
                                          QStringLiteral("otc"),  QStringLiteral("woff"),  QStringLiteral("woff2"),
                                          QStringLiteral("dfont")};
    return extensions;
}

} // namespace ViewerExtensions
