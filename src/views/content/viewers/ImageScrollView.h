#pragma once

#include "support/concurrency/Async.h"

#include <QAbstractScrollArea>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <optional>
#include <utility>

class ImageZoom;
class QVariantAnimation;

// A zoomable, scrollable picture. A file is first shown from a decode at the
// size it takes fitted to the view (at most 2400 pixels on its longer side;
// JPEG decodes straight at that size), started once the view is on screen
// with its size. Once the picture covers more screen pixels than were
// decoded (5% slack) it is decoded again: at its new fitted size while it is
// fitted to a view that grew, else at full size, once per shown file, and
// sharpens in place. Decodes run off the main thread, one at a time; a newer
// file drops older answers. The canvas is the
// picture's size in points (one picture pixel per device pixel at 1.0); a
// picture smaller than the view stays centred. Double-click switches between
// fitted and actual size, dragging pans, a touchpad pinch magnifies. It
// publishes magnification, fitted and loaded into its `ImageZoom`.
class ImageScrollView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int firstStageMaxPixels = 2400;
    static constexpr double fullDecodeSlack = 1.05;
    static constexpr double minMagnification = 0.02;
    static constexpr double maxMagnification = 16;
    static constexpr double largestFit = 1.0;
    static constexpr double nearestFrom = 2.0;
    static constexpr double doubleClickFitsFrom = 0.99;
    static constexpr int lateUpdateDelay = 300;      // ms after a programmatic zoom
    static constexpr int defaultZoomDuration = 250;  // ms

    explicit ImageScrollView(QWidget* parent = nullptr);
    ~ImageScrollView() override;

    // The model the view publishes into (held weakly).
    void setZoomState(ImageZoom* zoom);

    using QAbstractScrollArea::show;
    // Shows the file; nothing when the same file and date are shown already.
    void show(const QString& url, const QDateTime& modified);
    // Fits the whole picture into the view, at most 1; marks the view fitted.
    void fit();
    // Animates to `magnification` around `point` (canvas coordinates), else
    // around the centre of what is visible; marks the view not fitted.
    void zoom(double magnification, std::optional<QPointF> point = std::nullopt);

    double magnification() const { return m_magnification; }
    bool isFitted() const { return m_isFitted; }
    QSizeF pixelSize() const { return m_pixelSize; }
    QSizeF canvasSize() const { return m_canvas; }
    double decodedWidth() const { return m_decodedWidth; }
    bool hasAlpha() const { return m_hasAlpha; }
    bool isLoadingFull() const { return m_loadingFull; }
    // Whether the picture is drawn smoothed (false: nearest neighbour).
    bool isSmooth() const { return m_smooth; }
    // How many decodes were started since the view was made (tests).
    int decodesStarted() const { return m_decodesStarted; }
    // The picture's top-left corner in the viewport.
    QPointF origin() const;
    // The centre of what is visible, in canvas coordinates.
    QPointF visibleCentre() const;

    // The duration of programmatic zooms; 0 sets the magnification at once (tests).
    void setZoomDuration(int milliseconds) { m_zoomDuration = milliseconds; }

    // The smallest level of the picture on the canvas; null while there is none.
    QImage smallestPicture() const { return m_levels.isEmpty() ? QImage() : m_levels.last(); }

signals:
    // A decode came back and its picture is on the canvas (first or full stage).
    void pictureShown();
    // The first decode of the shown file came back without a picture.
    void pictureFailed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Picture {
        QList<QImage> levels;   // the decode, then halves of it, each upright
        QSizeF pixelSize;
        bool hasAlpha = false;
    };
    static std::optional<Picture> decode(const QString& path, int maxPixels, QSize fitWithin = {});

    double scale() const;
    double displayScale() const;
    void setMagnification(double magnification, QPointF centre);
    void updateScrollBars();
    void changed();
    void startFirstDecode();
    // The view's room in device pixels, which a fitted decode fills.
    QSize deviceRoom() const;
    void loadFullIfNeeded();
    void magnifyEnded();
    void animateTo(double magnification, QPointF centre);

    QPointer<ImageZoom> m_zoomState;
    std::optional<std::pair<QString, QDateTime>> m_shown;
    QSizeF m_pixelSize;
    QSizeF m_canvas;
    double m_decodedWidth = 0;
    bool m_loadingFull = false;
    bool m_firstPending = false;   // the first decode waits for the view to be on screen
    bool m_refitting = false;      // a decode at a larger fitted size is under way
    bool m_isFitted = true;
    bool m_hasAlpha = false;
    bool m_smooth = true;
    double m_magnification = 1.0;
    QList<QImage> m_levels;
    Async::Generation m_loads;
    int m_decodesStarted = 0;
    int m_zoomDuration = defaultZoomDuration;
    QVariantAnimation* m_animation = nullptr;
    QPointF m_dragFrom;
    bool m_dragging = false;
    bool m_pinching = false;
    bool m_settingScroll = false;
};
