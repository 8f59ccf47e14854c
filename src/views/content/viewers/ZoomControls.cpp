#include "views/content/viewers/ZoomControls.h"

#include "services/themes/Theme.h"
#include "views/content/viewers/ImageScrollView.h"
#include "views/content/viewers/ImageZoom.h"
#include "views/controls/buttons/HoverButton.h"
#include "views/controls/style/CardShadow.h"
#include "views/controls/style/ControlStyle.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr int capsulePadding = 2;
constexpr int shadowMargin = 8;
constexpr qreal backgroundOpacity = 0.92;

CardShadow& zoomShadow()
{
    static CardShadow shadow(13, 0.15, 6, 2);
    return shadow;
}

// A symbol in a 26-point square, clickable all over.
class ZoomIconButton final : public HoverButton {
public:
    ZoomIconButton(QString symbol, const QString& help, QWidget* parent)
        : HoverButton(parent)
        , m_symbol(std::move(symbol))
    {
        setToolTip(help);
        setAccessibleName(help);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
    }
    QSize sizeHint() const override { return {ZoomControls::buttonSide, ZoomControls::buttonSide}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::drawSymbol(painter, m_symbol, QRectF(rect()).center(), 10, Theme::textSecondary);
    }

private:
    QString m_symbol;
};

// The percentage, with digits of equal width.
class PercentButton final : public HoverButton {
public:
    explicit PercentButton(QWidget* parent)
        : HoverButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(labelFont());
        const int width = std::max(ZoomControls::percentMinWidth, metrics.horizontalAdvance(text()) + 2);
        return {width + 8, ZoomControls::buttonSide};
    }
    static QFont labelFont()
    {
        QFont font = ControlStyle::font(ControlStyle::themeFontSize() - 1);
        font.setStyleHint(QFont::SansSerif);
        return font;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(labelFont());
        painter.setPen(QColor(Theme::textSecondary));
        painter.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignCenter, text());
    }
};

} // namespace

ZoomControls::ZoomControls(ImageZoom& zoom, QWidget* parent)
    : QWidget(parent)
    , m_zoom(&zoom)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(shadowMargin + capsulePadding, shadowMargin, shadowMargin + capsulePadding, shadowMargin);
    row->setSpacing(0);
    m_out = new ZoomIconButton(QStringLiteral("minus"), QStringLiteral("Zoom Out"), this);
    m_percent = new PercentButton(this);
    m_in = new ZoomIconButton(QStringLiteral("plus"), QStringLiteral("Zoom In"), this);
    row->addWidget(m_out);
    row->addWidget(m_percent);
    row->addWidget(m_in);
    connect(m_out, &QAbstractButton::clicked, this, [this] {
        if (m_zoom)
            m_zoom->zoomOut();
    });
    connect(m_in, &QAbstractButton::clicked, this, [this] {
        if (m_zoom)
            m_zoom->zoomIn();
    });
    connect(m_percent, &QAbstractButton::clicked, this, [this] {
        if (m_zoom)
            togglePercent(*m_zoom);
    });
    connect(&zoom, &ImageZoom::magnificationChanged, this, &ZoomControls::refresh);
    connect(&zoom, &ImageZoom::isFittedChanged, this, &ZoomControls::refresh);
    ControlStyle::followTheme(this, [this] { refresh(); });
    refresh();
}

QString ZoomControls::label(const ImageZoom& zoom)
{
    const QString percent = ImageZoom::percent(zoom.magnification());
    return zoom.isFitted() ? QStringLiteral("Fit · ") + percent : percent;
}

QString ZoomControls::tooltip(const ImageZoom& zoom)
{
    return zoom.isFitted() ? QStringLiteral("Actual Size (or double-click the picture)")
                           : QStringLiteral("Fit (or double-click the picture)");
}

void ZoomControls::togglePercent(ImageZoom& zoom)
{
    if (!zoom.view)
        return;
    if (zoom.isFitted() && zoom.magnification() < ImageScrollView::doubleClickFitsFrom)
        zoom.view->zoom(1.0);
    else
        zoom.view->fit();
}

void ZoomControls::refresh()
{
    ++m_refreshes;
    if (!m_zoom)
        return;
    m_percent->setText(label(*m_zoom));
    m_percent->setToolTip(tooltip(*m_zoom));
    m_percent->setAccessibleName(label(*m_zoom));
    m_percent->updateGeometry();
    adjustSize();
    update();
}

QSize ZoomControls::sizeHint() const
{
    return QWidget::sizeHint();
}

QRectF ZoomControls::capsule() const
{
    return QRectF(rect()).adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin);
}

void ZoomControls::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = capsule();
    const qreal radius = shape.height() / 2;
    zoomShadow().paint(painter, shape, devicePixelRatioF());
    ControlStyle::fillShape(painter, shape, radius, ControlStyle::faded(Theme::elevated, backgroundOpacity));
    ControlStyle::strokeInside(painter, shape, radius, Theme::border);
}
