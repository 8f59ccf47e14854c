#pragma once

#include "records/FileItem.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/CancelFlag.h"

#include <QImage>
#include <QWidget>
#include <optional>

class AppIconImage;
class ThumbnailCache;

// One file as a square picture of `size` points: the orange warning triangle
// for a broken link; else the thumbnail once one has loaded (fitted, rounded
// corners of 4, a soft shadow); else an application's own icon, a folder's
// tinted glyph, or a tinted tile with the category's symbol. Images, videos
// and PDF documents ask the thumbnail cache when shown and whenever their
// key (path, modification time, side) changes; an answer for a key that is
// no longer the view's is dropped. Main thread.
class Thumbnail : public QWidget {
    Q_OBJECT

public:
    Thumbnail(FileItem item, qreal size, QWidget* parent = nullptr);
    ~Thumbnail() override;

    const FileItem& item() const { return m_item; }
    void setItem(const FileItem& item);
    qreal side() const { return m_size; }
    void setSide(qreal size);

    // The loaded thumbnail, if any.
    const std::optional<QImage>& image() const { return m_image; }
    // The key of the current loading task (the cache key).
    QString taskKey() const;

    // Whether the item's category asks the cache for a thumbnail.
    static bool asksForThumbnail(const FileItem& item);
    // Whether the item shows its application icon.
    static bool showsAppIcon(const FileItem& item);

    // The cache the views ask (the shared one unless a test sets another).
    static ThumbnailCache& cache();
    static void setCache(ThumbnailCache* cache);

    QSize sizeHint() const override;

    static constexpr qreal imageRadius = 4;

signals:
    // A loading task ended (with or without a thumbnail).
    void loaded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void load();
    void refresh();
    QRectF frame() const;

    FileItem m_item;
    qreal m_size;
    std::optional<QImage> m_image;
    QString m_loadedKey;   // the key whose task last started
    Async::Generation m_generation;
    CancelFlag m_cancel;
    AppIconImage* m_appIcon = nullptr;
};
