/*
 * Works out the name a row shows, from the path for Markdown notes and from the item's name for
 * the rest.
 */
#include "views/database/NameCell.h"

#include "services/preview/PreviewKind.h"

bool NameCell::isMarkdownNote(const FileItem& item)
{
    const int slash = item.url.lastIndexOf(QLatin1Char('/'));
    const int dot = item.url.lastIndexOf(QLatin1Char('.'));
    // The dot must come after the name's first character: "/a/.md" has slash 2 and dot 3, so it is
    // no note.
    return dot > slash + 1 && PreviewKind::markdownExtensions().contains(item.url.mid(dot + 1).toLower());
}

QString NameCell::displayName(const FileItem& item)
{
    if (isMarkdownNote(item)) {
        const QString last = item.url.mid(item.url.lastIndexOf(QLatin1Char('/')) + 1);
        return last.left(last.lastIndexOf(QLatin1Char('.')));
    }
    if (item.category == FileCategory::app && item.name.toLower().endsWith(QLatin1String(".app")))
        return item.name.chopped(4);
    return item.name;
}
