#pragma once

#include "records/FileItem.h"
#include "support/concurrency/Async.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <optional>

class QPainter;

// The picture area at the top of a gallery card: the file's thumbnail (for a
// note, the thumbnail of the first picture it shows), else a note's opening
// text, else the category's symbol on a faint tint. Photos, videos and notes
// fill the area; other documents sit inside it as a page with a margin and
// a soft shadow. It loads when shown and whenever its key (path and
// modification time) changes; an answer that comes back for a key that is no
// longer the cover's is dropped, so a renamed or saved file never shows a
// stale cover. Folders, broken links and applications ask for nothing.
// Pictures that come back are shown a few at a time, one small batch per turn
// of the event loop, and each is drawn once into a picture of the cover's
// size that repaints copy.
class GalleryCover : public QWidget {
    Q_OBJECT
public:
    static constexpr int coverHeight = 140;
    static constexpr double thumbnailSide = 420;
    static constexpr int pageMargin = 10;
    static constexpr int textInset = 12;

    enum class Look { picture, text, symbol };

    explicit GalleryCover(const FileItem& item, QWidget* parent = nullptr);

    const FileItem& item() const { return m_item; }
    void setItem(const FileItem& item);

    // "path|seconds since 1970" of the file's modification time.
    static QString key(const FileItem& item);
    // Photos, videos and notes fill the cover; other pictures are fitted.
    static bool isPicture(const FileItem& item);
    // Folders, broken links and applications keep their symbol.
    static bool asksForPicture(const FileItem& item);

    Look look() const;
    const std::optional<QImage>& image() const { return m_image; }
    const std::optional<QString>& excerpt() const { return m_excerpt; }
    // The key whose load began last.
    const QString& loadKey() const { return m_loadKey; }

signals:
    // A load stored its answer.
    void loaded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class GalleryCoverArrivals;

    void load();
    // Takes a loaded picture (from the arrivals' batch) and shows it.
    void take(std::optional<QImage> image);
    // The cover's picture, drawn again when its look or size changed.
    const QPixmap& drawn();
    // Draws the cover as it looks now into a transparent picture, over `box`
    // at `scale` pixels a point.
    void draw(QPainter& painter, const QRectF& box, qreal scale) const;

    FileItem m_item;
    std::optional<QImage> m_image;
    std::optional<QString> m_excerpt;
    QString m_loadKey;
    Async::Generation m_generation;
    // What repaints copy; null when it has to be drawn again.
    QPixmap m_drawn;
};
