#include "views/icons/IconCache.h"

#include "platform/appearance/ApplicationAppearance.h"
#include "platform/appearance/IconTheme.h"
#include "platform/desktop/DesktopEntry.h"
#include "platform/files/FileTypes.h"
#include "services/themes/Theme.h"
#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"
#include "views/controls/style/SymbolImage.h"

#include <QCache>
#include <QCoreApplication>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <condition_variable>
#include <mutex>

namespace IconCache {
namespace {

struct Store {
    std::mutex mutex;
    QCache<QString, QString> drawnKeys{keyLimit}; // entry key -> drawn key
    QCache<QString, QImage> drawn{costLimit};     // "file:PATH@SIZE" or "symbol:…" -> image
    std::condition_variable released;
    bool held = false;
};

Store& store()
{
    static Store instance;
    return instance;
}

// An icon and the key its pixels are shared under.
struct DrawnIcon {
    QString drawnKey;
    QImage image;
};

// The drawn image already held under `drawnKey`, when sharing.
std::optional<QImage> sharedDrawn(const QString& drawnKey, bool sharing)
{
    if (!sharing)
        return std::nullopt;
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (const QImage* image = s.drawn.object(drawnKey))
        return *image;
    return std::nullopt;
}

bool isApplicationEntry(const FileItem& item)
{
    return !item.isFolder && item.category == FileCategory::app;
}

// The icon files to try for an entry, most specific first: for a desktop
// entry, what its "Icon" value names; then the theme icons of the MIME type.
QStringList iconFiles(const FileItem& item, const IconTheme& theme)
{
    QStringList files;
    if (isApplicationEntry(item)) {
        const QString icon = DesktopEntry::iconName(item.url);
        if (icon.startsWith(u'/')) {
            files << icon;
        } else if (!icon.isEmpty()) {
            QString file = theme.lookup(icon, iconPixels);
            // Some entries name the icon with its file's extension.
            static const QRegularExpression extension(QStringLiteral("\\.(png|svg|xpm)$"),
                                                      QRegularExpression::CaseInsensitiveOption);
            if (file.isEmpty() && extension.match(icon).hasMatch())
                file = theme.lookup(icon.left(icon.lastIndexOf(u'.')), iconPixels);
            if (!file.isEmpty())
                files << file;
        }
    }
    QStringList names;
    if (item.isFolder || item.isPackage) {
        names << QStringLiteral("folder");
    } else {
        const QString mimeName = FileTypes::mimeTypeName(Paths::extension(Paths::fileName(item.url)));
        if (!mimeName.isEmpty()) {
            static thread_local QMimeDatabase database;
            const QMimeType type = database.mimeTypeForName(mimeName);
            if (type.isValid())
                names << type.iconName() << type.genericIconName();
        }
    }
    names.removeDuplicates();
    names.removeAll(QString());
    for (const QString& name : std::as_const(names))
        if (const QString file = theme.lookup(name, iconPixels); !file.isEmpty())
            files << file;
    files.removeDuplicates();
    return files;
}

// A square image of `iconPixels` with the file's picture centred in it; null
// when the file is no regular image file within `maxIconFileBytes`.
QImage readIcon(const QString& file)
{
    if (!DesktopEntry::isRegularFile(file, maxIconFileBytes))
        return {};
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

// The entry's icon: the first icon file that draws, else the category symbol
// drawn as the entry icon views draw it. With `sharing`, pixels already drawn
// for the same file (or symbol) and size are reused.
DrawnIcon drawIcon(const FileItem& item, const IconTheme& theme, bool sharing)
{
    for (const QString& file : iconFiles(item, theme)) {
        const QString drawnKey = QStringLiteral("file:%1@%2").arg(file).arg(iconPixels);
        if (auto image = sharedDrawn(drawnKey, sharing))
            return {drawnKey, std::move(*image)};
        if (QImage image = readIcon(file); !image.isNull())
            return {drawnKey, std::move(image)};
    }
    const QString symbolName = item.category.symbol();
    const QColor colour = Theme::resolve(item.category.tint());
    const QString drawnKey =
        QStringLiteral("symbol:%1@%2:%3").arg(symbolName).arg(iconPixels).arg(colour.name(QColor::HexArgb));
    if (auto image = sharedDrawn(drawnKey, sharing))
        return {drawnKey, std::move(*image)};
    QImage image(iconPixels, iconPixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const int symbolPixels = int(iconPixels * 0.8);
    const QImage symbol = SymbolImage::render(symbolName, symbolPixels, colour);
    QPainter painter(&image);
    painter.drawImage(QPoint((iconPixels - symbolPixels) / 2, (iconPixels - symbolPixels) / 2), symbol);
    painter.end();
    return {drawnKey, std::move(image)};
}

// Stores the icon under the entry's key; returns the pixels kept for its
// drawn key (another fetch may have stored the same file's first).
QImage insert(const QString& key, DrawnIcon icon)
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    QImage kept;
    if (const QImage* existing = s.drawn.object(icon.drawnKey)) {
        kept = *existing;
    } else {
        kept = icon.image;
        s.drawn.insert(icon.drawnKey, new QImage(icon.image), std::max<qsizetype>(icon.image.sizeInBytes(), 1));
    }
    s.drawnKeys.insert(key, new QString(std::move(icon.drawnKey)));
    return kept;
}

void waitWhileHeld()
{
    Store& s = store();
    std::unique_lock lock(s.mutex);
    s.released.wait(lock, [&s] { return !s.held; });
}

} // namespace

QString key(const FileItem& item)
{
    if (item.isFolder || item.isPackage || isApplicationEntry(item))
        return item.url;
    return QStringLiteral("ext:") + Paths::extension(Paths::fileName(item.url));
}

std::optional<QImage> cached(const FileItem& item)
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    const QString* drawnKey = s.drawnKeys.object(key(item));
    if (!drawnKey)
        return std::nullopt;
    if (const QImage* image = s.drawn.object(*drawnKey))
        return *image;
    return std::nullopt;
}

QImage fetch(const FileItem& item, const IconTheme& theme)
{
    return drawIcon(item, theme, false).image;
}

QFuture<QImage> load(const FileItem& item)
{
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        prepare();
    if (auto image = cached(item))
        return QtFuture::makeReadyFuture(*image);
    return QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared), [item] {
        waitWhileHeld();
        return insert(key(item), drawIcon(item, IconTheme::shared(), true));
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
    s.drawnKeys.clear();
    s.drawn.clear();
}

void holdFetches(bool held)
{
    Store& s = store();
    {
        std::lock_guard lock(s.mutex);
        s.held = held;
    }
    s.released.notify_all();
}

} // namespace IconCache
