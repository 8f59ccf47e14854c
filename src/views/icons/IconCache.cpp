#include "views/icons/IconCache.h"

#include "platform/FileTypes.h"
#include "platform/ApplicationAppearance.h"
#include "platform/IconTheme.h"
#include "support/Paths.h"
#include "services/themes/Theme.h"
#include "views/icons/SymbolImage.h"

#include <QCache>
#include <QCoreApplication>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <QSvgRenderer>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <mutex>

namespace IconCache {
namespace {

struct Store {
    std::mutex mutex;
    QCache<QString, QImage> images{costLimit};
};

Store& store()
{
    static Store instance;
    return instance;
}

void insert(const QString& key, const QImage& image)
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.images.insert(key, new QImage(image), std::max<qsizetype>(image.sizeInBytes(), 1));
}

// The theme icon names to try for an entry, most specific first.
QStringList iconNames(const FileItem& item)
{
    if (item.isFolder || item.isPackage)
        return {QStringLiteral("folder")};
    QStringList names;
    const QString mimeName = FileTypes::mimeTypeName(Paths::extension(Paths::fileName(item.url)));
    if (!mimeName.isEmpty()) {
        static thread_local QMimeDatabase database;
        const QMimeType type = database.mimeTypeForName(mimeName);
        if (type.isValid())
            names << type.iconName() << type.genericIconName();
    }
    names.removeDuplicates();
    names.removeAll(QString());
    return names;
}

// A square image of `iconPixels` with the file's picture centred in it.
QImage readIcon(const QString& file)
{
    QImage image(iconPixels, iconPixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (file.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer(file);
        if (!renderer.isValid())
            return {};
        const QSizeF size = QSizeF(renderer.defaultSize()).scaled(QSizeF(iconPixels, iconPixels), Qt::KeepAspectRatio);
        renderer.render(&painter, QRectF(QPointF((iconPixels - size.width()) / 2, (iconPixels - size.height()) / 2), size));
        return image;
    }
    QImageReader reader(file);
    const QImage picture = reader.read();
    if (picture.isNull())
        return {};
    const QImage scaled = picture.scaled(iconPixels, iconPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(QPointF((iconPixels - scaled.width()) / 2.0, (iconPixels - scaled.height()) / 2.0), scaled);
    return image;
}

} // namespace

QString key(const FileItem& item)
{
    if (item.isFolder || item.isPackage)
        return item.url;
    return QStringLiteral("ext:") + Paths::extension(Paths::fileName(item.url));
}

std::optional<QImage> cached(const FileItem& item)
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (const QImage* image = s.images.object(key(item)))
        return *image;
    return std::nullopt;
}

QImage fetch(const FileItem& item, const IconTheme& theme)
{
    for (const QString& name : iconNames(item)) {
        const QString file = theme.lookup(name, iconPixels);
        if (file.isEmpty())
            continue;
        const QImage image = readIcon(file);
        if (!image.isNull())
            return image;
    }
    // No theme icon: the category symbol, drawn as the entry icon views draw it.
    QImage image(iconPixels, iconPixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const int symbolPixels = int(iconPixels * 0.8);
    const QImage symbol = SymbolImage::render(item.category.symbol(), symbolPixels, Theme::resolve(item.category.tint()));
    QPainter painter(&image);
    painter.drawImage(QPoint((iconPixels - symbolPixels) / 2, (iconPixels - symbolPixels) / 2), symbol);
    return image;
}

QFuture<QImage> load(const FileItem& item)
{
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        prepare();
    if (auto image = cached(item))
        return QtFuture::makeReadyFuture(*image);
    return QtConcurrent::run([item] {
        const QImage image = fetch(item, IconTheme::shared());
        insert(key(item), image);
        return image;
    });
}

void prepare()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    IconTheme::shared().setThemeName(QIcon::themeName());
    // Created here, on the main thread, before a fetch reads it from the pool.
    (void)ApplicationAppearance::shared();
}

void clear()
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.images.clear();
}

} // namespace IconCache
