#include "views/compare/CompareImages.h"

#include "services/themes/Theme.h"
#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"
#include "views/controls/indicators/Spinner.h"
#include "views/controls/style/ControlStyle.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QString unreadablePicture = QStringLiteral("Couldn't read this picture");
const QString unreadablePictures = QStringLiteral("Couldn't read these pictures");

void centreSpinner(QWidget* spinner, const QRect& area)
{
    const QSize size = spinner->sizeHint();
    spinner->setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
}

void drawCentredText(QPainter& painter, const QRect& area, const QString& text, double size)
{
    painter.setFont(ControlStyle::font(size));
    painter.setPen(QColor(Theme::textTertiary));
    painter.drawText(area, Qt::AlignCenter, text);
}

} // namespace

namespace Checkerboard {

QList<QPoint> filled(const QSizeF& size)
{
    QList<QPoint> squares;
    const int rows = int(std::floor(size.height() / square));
    const int columns = int(std::floor(size.width() / square));
    for (int row = 0; row <= rows; ++row) {
        for (int column = 0; column <= columns; ++column) {
            if ((row + column) % 2 == 0)
                squares.append(QPoint(column, row));
        }
    }
    return squares;
}

void paint(QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    const QColor colour(Theme::hover);
    for (const QPoint& cell : filled(rect.size()))
        painter.fillRect(QRectF(rect.left() + cell.x() * square, rect.top() + cell.y() * square, square, square), colour);
    painter.restore();
}

} // namespace Checkerboard

QRectF fittedPicture(const QSize& image, const QRectF& area)
{
    if (image.isEmpty() || area.isEmpty())
        return {};
    const double scale = std::min(area.width() / image.width(), area.height() / image.height());
    const QSizeF size(image.width() * scale, image.height() * scale);
    return QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void drawPicture(QPainter& painter, const QRectF& rect, const QImage& image)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, image);
    painter.restore();
}

// ---------------------------------------------------------------- ComparedImage

ComparedImage::ComparedImage(QString url, QWidget* parent)
    : QWidget(parent), m_url(std::move(url)), m_spinner(new Spinner(this))
{
    ControlStyle::followTheme(this);
    start();
}

QImage ComparedImage::load(const QString& url)
{
    return ImageDiff::load(url, maxPixels);
}

void ComparedImage::setURL(const QString& url)
{
    if (url == m_url)
        return;
    m_url = url;
    start();
}

void ComparedImage::start()
{
    if (m_image.isNull())
        m_isDone = false; // a spinner rather than the last file's failure
    m_spinner->setVisible(m_image.isNull());
    Async::run(ThreadPools::Pool::thumbnailMakers, this, m_loads.next(), [url = m_url] { return load(url); },
               [this](const QImage& image) {
                   m_image = image;
                   m_isDone = true;
                   m_spinner->hide();
                   update();
                   emit loaded();
               });
}

void ComparedImage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    centreSpinner(m_spinner, rect());
}

void ComparedImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_image.isNull()) {
        if (m_isDone)
            drawCentredText(painter, rect(), unreadablePicture, ControlStyle::themeFontSize());
        return;
    }
    const QRectF frame = fittedPicture(m_image.size(), QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    Checkerboard::paint(painter, frame);
    drawPicture(painter, frame, m_image);
}

// ---------------------------------------------------------------- DifferenceView

DifferenceView::DifferenceView(QString left, QString right, QWidget* parent)
    : QWidget(parent), m_left(std::move(left)), m_right(std::move(right)), m_spinner(new Spinner(this))
{
    ControlStyle::followTheme(this);
    start();
}

std::optional<ImageDiff::Result> DifferenceView::compare(const QString& left, const QString& right)
{
    const QImage first = ImageDiff::load(left, maxPixels);
    if (first.isNull())
        return std::nullopt;
    const QImage second = ImageDiff::load(right, maxPixels);
    if (second.isNull())
        return std::nullopt;
    return ImageDiff::compare(first, second);
}

QString DifferenceView::summary(const ImageDiff::Result& result)
{
    const double percent = result.changed * 100;
    QString text;
    if (result.changed == 0)
        text = QStringLiteral("No pixels differ");
    else if (percent < 0.1)
        text = QStringLiteral("Under 0.1% of pixels differ");
    else
        text = QString::asprintf("%.1f%% of pixels differ", percent);
    if (!result.sameSize)
        text += QStringLiteral(" · different shapes, compared at the left one's size");
    return text + QStringLiteral(" · S switches view");
}

void DifferenceView::setPair(const QString& left, const QString& right)
{
    if (left == m_left && right == m_right)
        return;
    m_left = left;
    m_right = right;
    start();
}

void DifferenceView::start()
{
    m_spinner->setVisible(!m_isDone);
    Async::run(ThreadPools::Pool::thumbnailMakers, this, m_runs.next(),
               [left = m_left, right = m_right] { return compare(left, right); },
               [this](const std::optional<ImageDiff::Result>& result) {
                   m_result = result;
                   m_isDone = true;
                   m_spinner->hide();
                   update();
                   emit finished();
               });
}

void DifferenceView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    centreSpinner(m_spinner, rect());
}

void DifferenceView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double fontSize = ControlStyle::themeFontSize();
    if (!m_result) {
        if (m_isDone)
            drawCentredText(painter, rect(), unreadablePictures, fontSize);
        return;
    }
    const QRect picture(0, 0, width(), height() - verdictHeight);
    drawPicture(painter, fittedPicture(m_result->image.size(), QRectF(picture).adjusted(inset, inset, -inset, -inset)),
                m_result->image);
    drawCentredText(painter, QRect(0, picture.bottom() + 1, width(), verdictHeight), summary(*m_result), fontSize - 1);
}

// ---------------------------------------------------------------- ImageSlider

ImageSlider::ImageSlider(QString left, QString right, QWidget* parent)
    : QWidget(parent), m_left(std::move(left)), m_right(std::move(right))
{
    setCursor(Qt::SizeHorCursor);
    ControlStyle::followTheme(this);
    start();
}

double ImageSlider::split(double x, double width)
{
    return std::min(1.0, std::max(0.0, x / std::max(width, 1.0)));
}

void ImageSlider::setPair(const QString& left, const QString& right)
{
    if (left == m_left && right == m_right)
        return;
    m_left = left;
    m_right = right;
    start();
}

void ImageSlider::start()
{
    Async::run(ThreadPools::Pool::shared, this, m_loads.next(),
               [left = m_left, right = m_right] {
                   // Both sides in parallel (the left on a pool of its own, so
                   // waiting for it never holds a thread it needs); shown together.
                   QFuture<QImage> first = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::thumbnailMakers),
                                                             [left] { return ComparedImage::load(left); });
                   const QImage second = ComparedImage::load(right);
                   return std::pair<QImage, QImage>(first.result(), second);
               },
               [this](const std::pair<QImage, QImage>& images) {
                   m_images[0] = images.first;
                   m_images[1] = images.second;
                   update();
                   emit loaded();
               });
}

void ImageSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_split = split(event->position().x(), width());
    update();
}

void ImageSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    m_split = split(event->position().x(), width());
    update();
}

void ImageSlider::paintLabel(QPainter& painter, const QString& text, bool trailing) const
{
    const QFont font = ControlStyle::font(ControlStyle::themeFontSize() - 1);
    const QFontMetrics metrics(font);
    const QSize capsule(metrics.horizontalAdvance(text) + 16, metrics.height() + 8);
    const int x = trailing ? width() - 10 - capsule.width() : 10;
    const QRectF box(x, 10, capsule.width(), capsule.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    ControlStyle::fillShape(painter, box, box.height() / 2, QColor::fromRgbF(0, 0, 0, 0.55f));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}

void ImageSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Checkerboard::paint(painter, rect());
    const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const double divider = m_split * width();
    if (!m_images[1].isNull())
        drawPicture(painter, fittedPicture(m_images[1].size(), area), m_images[1]);
    if (!m_images[0].isNull()) {
        painter.save();
        painter.setClipRect(QRectF(0, 0, divider, height()));
        drawPicture(painter, fittedPicture(m_images[0].size(), area), m_images[0]);
        painter.restore();
    }
    // The divider: a white bar 2 points wide centred on the split, with a soft shadow.
    painter.fillRect(QRectF(divider - 2, 0, 4, height()), QColor::fromRgbF(0, 0, 0, 0.2f));
    painter.fillRect(QRectF(divider - 1, 0, 2, height()), Qt::white);
    paintLabel(painter, Paths::fileName(m_left), false);
    paintLabel(painter, Paths::fileName(m_right), true);
}
