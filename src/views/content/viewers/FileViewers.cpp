#include "views/content/viewers/FileViewers.h"

#include "services/preview/PreviewKind.h"
#include "views/content/viewers/ArchivePreview.h"
#include "views/content/viewers/FolderPreview.h"
#include "views/content/viewers/FontPreview.h"
#include "views/content/viewers/ImagePreview.h"

namespace FileViewers {

QWidget* make(WindowState& window, const FileItem& item, QWidget* parent)
{
    switch (PreviewKind(item)) {
    case PreviewKind::archive:
        return new ArchivePreview(window, item, parent);
    case PreviewKind::font:
        return new FontPreview(item.url, parent);
    case PreviewKind::folder:
        return new FolderPreview(window, item, parent);
    case PreviewKind::image:
        return new ImagePreview(item, parent);
    default:
        return nullptr;
    }
}

void update(QWidget* viewer, const FileItem& item)
{
    if (auto* image = qobject_cast<ImagePreview*>(viewer))
        image->setItem(item);
}

QString contentKind(const QWidget* viewer)
{
    if (const auto* font = qobject_cast<const FontPreview*>(viewer))
        return font->kind();
    return {};
}

void onContentKind(QWidget* viewer, QObject* context, std::function<void()> found)
{
    if (auto* font = qobject_cast<FontPreview*>(viewer))
        QObject::connect(font, &FontPreview::kindFound, context, std::move(found));
}

} // namespace FileViewers
