#include "views/database/NameCell.h"

#include "services/preview/PreviewKind.h"

QString NameCell::displayName(const FileItem& item)
{
    const int slash = item.url.lastIndexOf(QLatin1Char('/'));
    const QString last = item.url.mid(slash + 1);
    const int dot = last.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && PreviewKind::markdownExtensions().contains(last.mid(dot + 1).toLower()))
        return last.left(dot);
    if (item.category == FileCategory::app && item.name.toLower().endsWith(QLatin1String(".app")))
        return item.name.chopped(4);
    return item.name;
}
