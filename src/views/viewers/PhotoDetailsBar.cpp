/*
 * Builds a one-line row of a photo's details, from left to right: camera, exposure, date and, at
 * the right end, a button that opens the place on a map. The constructor does the whole layout
 * once and makes a widget only for a detail that is there. The text accessors read back from those
 * widgets, so a null pointer means the detail was missing and gives an empty string. The static
 * helpers turn the raw values into the shown text.
 */
#include "views/viewers/PhotoDetailsBar.h"

#include "platform/MapLink.h"
#include "services/themes/Theme.h"
#include "support/Formatters.h"
#include "views/controls/ControlStyle.h"
#include "views/controls/HoverButton.h"
#include "views/icons/SymbolImage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>

namespace {

constexpr int partSpacing = 10;
constexpr int sidePadding = 12;

void tint(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

QLabel* partLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text, so a name holding markup characters shows as written.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The font is set before the size hint is read below, since the hint depends on it.
    label->setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
    // Ignored lets the row's stretch factors set the width instead of the text's length, so a long
    // camera name cannot widen the bar. The minimum below keeps some of it visible: a hint of 25
    // stays 25, one of 120 becomes 40.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(std::min(label->sizeHint().width(), 40));
    tint(label, Theme::textSecondary);
    return label;
}

// "Map" beside its pin, in the accent colour.
class MapButton final : public HoverButton {
public:
    explicit MapButton(QWidget* parent)
        : HoverButton(parent)
    {
        setText(QStringLiteral("Map"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(QStringLiteral("Map"));
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(ControlStyle::font(ControlStyle::themeFontSize() - 1));
        const int symbol = int(std::ceil(ControlStyle::symbolSide(ControlStyle::themeFontSize() - 1)));
        // Symbol, gap of 4, text and 2 spare pixels: a symbol side of 13.2 rounds up to 14, and
        // with text 25 wide the hint is 45. paintEvent() uses the same gap, so the two must change
        // together.
        return {symbol + 4 + metrics.horizontalAdvance(text()) + 2, PhotoDetailsBar::barHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double size = ControlStyle::themeFontSize() - 1;
        const qreal symbol = ControlStyle::symbolSide(size);
        const QColor accent = Theme::accent;
        ControlStyle::drawSymbol(painter, QStringLiteral("mappin.and.ellipse"), QPointF(symbol / 2, height() / 2.0), size,
                                 accent);
        painter.setFont(ControlStyle::font(size));
        painter.setPen(accent);
        painter.drawText(QRectF(symbol + 4, 0, width() - symbol - 4, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         text());
    }
};

} // namespace

PhotoDetailsBar::PhotoDetailsBar(PhotoDetails details, QWidget* parent)
    : QWidget(parent)
    , m_details(std::move(details))
{
    setFixedHeight(barHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sidePadding, 0, sidePadding, 0);
    row->setSpacing(partSpacing);
    if (m_details.camera) {
        auto* symbol = new QLabel(this);
        const double size = ControlStyle::themeFontSize() - 1;
        // Rendered at the screen's pixel ratio, so the symbol stays sharp on dense displays.
        symbol->setPixmap(SymbolImage::pixmap(QStringLiteral("camera"), size, Theme::textSecondary, devicePixelRatioF()));
        m_camera = partLabel(*m_details.camera, this);
        const QString tip = m_details.lens.value_or(*m_details.camera);
        symbol->setToolTip(tip);
        m_camera->setToolTip(tip);
        auto* pair = new QHBoxLayout;
        pair->setSpacing(4);
        pair->addWidget(symbol);
        pair->addWidget(m_camera, 1);
        row->addLayout(pair, 2);
    }
    if (!m_details.exposure().isEmpty()) {
        m_exposure = partLabel(exposure(m_details), this);
        row->addWidget(m_exposure, 2);
    }
    if (m_details.taken) {
        m_date = partLabel(date(*m_details.taken), this);
        row->addWidget(m_date, 2);
    }
    // Takes up spare width ahead of the map button, which keeps the button at the right edge.
    row->addStretch(1);
    if (m_details.place) {
        m_map = new MapButton(this);
        const PhotoDetails::Place place = *m_details.place;
        m_map->setToolTip(mapTooltip(place));
        // The place is copied into the lambda, so a click needs nothing from m_details.
        connect(m_map, &QAbstractButton::clicked, this, [place] { MapLink::open(place.latitude, place.longitude); });
        row->addWidget(m_map);
    }
}

QString PhotoDetailsBar::exposure(const PhotoDetails& details)
{
    return details.exposure().join(QStringLiteral("  "));
}

QString PhotoDetailsBar::date(const QDateTime& taken)
{
    // One locale both picks the format and renders it, after the time is moved to the viewer's own
    // time zone.
    const QLocale locale;
    return locale.toString(taken.toLocalTime(), Formatters::abbreviatedDateTimeFormat(locale));
}

QString PhotoDetailsBar::mapTooltip(const PhotoDetails::Place& place)
{
    // A full stop whatever the locale.
    return QStringLiteral("Where it was taken: %1, %2. Opens on a map")
        .arg(QString::number(place.latitude, 'f', 5), QString::number(place.longitude, 'f', 5));
}

QString PhotoDetailsBar::cameraText() const
{
    return m_camera ? m_camera->text() : QString();
}

QString PhotoDetailsBar::cameraTooltip() const
{
    return m_camera ? m_camera->toolTip() : QString();
}

QString PhotoDetailsBar::exposureText() const
{
    return m_exposure ? m_exposure->text() : QString();
}

QString PhotoDetailsBar::dateText() const
{
    return m_date ? m_date->text() : QString();
}
