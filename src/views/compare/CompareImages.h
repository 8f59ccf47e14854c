#pragma once

#include "services/images/ImageDiff.h"
#include "support/concurrency/Async.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

class Spinner;

// The transparency background of the compared pictures: squares of 10
// points from the top-left corner, every other one (row + column even)
// filled in the theme's hover colour, the others left clear.
namespace Checkerboard {

inline constexpr int square = 10;
// The squares drawn for an area of `size`, as (row, column), row by row.
QList<QPoint> filled(const QSizeF& size);
void paint(QPainter& painter, const QRectF& rect);

} // namespace Checkerboard

// Where a picture of `image` pixels lands when fitted into `area` with its
// proportions kept (small pictures enlarged), centred.
QRectF fittedPicture(const QSize& image, const QRectF& area);
// Draws `image` into `rect` with smooth interpolation.
void drawPicture(QPainter& painter, const QRectF& rect, const QImage& image);

// One compared picture fitted into its space (16 points in from every edge)
// over the checkerboard. Loads off the main thread; a small spinner until
// then, and "Couldn't read this picture" for a file that gives no picture.
// A new url keeps the old picture until the new one is read; a late result
// for an earlier url is dropped.
class ComparedImage : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxPixels = 3000;
    static constexpr int inset = 16;

    explicit ComparedImage(QString url, QWidget* parent = nullptr);

    // The picture of a file, upright, its longer side at most 3000 pixels; null when unreadable. Any thread.
    static QImage load(const QString& url);

    const QString& url() const { return m_url; }
    void setURL(const QString& url);
    const QImage& image() const { return m_image; }
    bool isDone() const { return m_isDone; }
    bool isFailed() const { return m_isDone && m_image.isNull(); }

signals:
    void loaded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void start();

    QString m_url;
    QImage m_image;
    bool m_isDone = false;
    Spinner* m_spinner;
    Async::Generation m_loads;
};

// The pixel difference of two pictures: the left one in faded grey with the
// changed pixels in red, and a verdict line under it; a spinner while they
// are compared and "Couldn't read these pictures" when either can't be read.
// The shown result stays until a new pair's comparison ends.
class DifferenceView : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxPixels = 1600;
    static constexpr int inset = 16;
    static constexpr int verdictHeight = 30;

    DifferenceView(QString left, QString right, QWidget* parent = nullptr);

    // The comparison of two files (blocking; any thread).
    static std::optional<ImageDiff::Result> compare(const QString& left, const QString& right);
    // "No pixels differ · S switches view" and the like.
    static QString summary(const ImageDiff::Result& result);

    void setPair(const QString& left, const QString& right);
    const std::optional<ImageDiff::Result>& result() const { return m_result; }
    bool isDone() const { return m_isDone; }

signals:
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void start();

    QString m_left;
    QString m_right;
    std::optional<ImageDiff::Result> m_result;
    bool m_isDone = false;
    Spinner* m_spinner;
    Async::Generation m_runs;
};

// Two pictures over each other: the left one left of a divider that a drag
// moves (a press alone moves it too), the right one under it and right of
// it, each fitted on its own 16 points in from the edges, each file's name
// in a dark label in its top corner, all over the checkerboard. A file that
// can't be read is drawn as nothing.
class ImageSlider : public QWidget {
    Q_OBJECT
public:
    static constexpr int inset = 16;

    ImageSlider(QString left, QString right, QWidget* parent = nullptr);

    // The divider at `x` points from the left edge of a slider `width` wide, clamped to 0…1.
    static double split(double x, double width);

    void setPair(const QString& left, const QString& right);
    double split() const { return m_split; }
    // Both pictures (null: not read, or unreadable), replaced together when a load ends.
    const QImage& leftImage() const { return m_images[0]; }
    const QImage& rightImage() const { return m_images[1]; }

signals:
    void loaded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void start();
    void paintLabel(QPainter& painter, const QString& text, bool trailing) const;

    QString m_left;
    QString m_right;
    double m_split = 0.5;
    QImage m_images[2];
    Async::Generation m_loads;
};
