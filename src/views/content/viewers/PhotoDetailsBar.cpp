/*
 * Lays out the known facts of a photo in one row, leaving out each part that has no data. The
 * constructor builds the whole row once from `m_details`; the label and button pointers stay null
 * for parts left out, and the text getters use them to tell. Text parts are labels that shorten
 * themselves when the row is narrow, so the getters build their answers from `m_details` and not
 * from what a label currently shows. The Map button paints itself and opens the stored position.
 */
#include "views/content/viewers/PhotoDetailsBar.h"

#include "platform/desktop/MapLink.h"
#include "services/themes/Theme.h"
#include "support/Formatters.h"
#include "views/controls/buttons/HoverButton.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/SymbolImage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>

namespace {

constexpr int partSpacing = 10;
constexpr int sidePadding = 12;

// Both palette roles get the same colour, so the text looks alike whichever of them it is drawn
// with.
void tint(QWidget* widget, ThemeColor colour)
{
    ControlStyle::tintText(widget, colour, QPalette::WindowText);
    ControlStyle::tintText(widget, colour, QPalette::Text);
}

// A part's text at its natural width, shortened with an ellipsis when the
// row gives it less room; the text can be selected.
class PartLabel final : public QLabel {
public:
    PartLabel(QString text, QWidget* parent)
        : QLabel(parent)
        , m_full(std::move(text))
    {
        // Text taken from a photo could hold characters that look like markup; they are shown as
        // they are.
        setTextFormat(Qt::PlainText);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
        // The size hint is the upper bound: the layout may squeeze the label down to its minimum
        // but does not widen it beyond its text.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        setText(m_full);
        tint(this, Theme::textSecondary);
    }
    QSize sizeHint() const override
    {
        // Measured from the full text, not the one shown. Otherwise an ellipsis would lower the
        // hint and the label could not grow back when the row widens.
        const QFontMetrics metrics = fontMetrics();
        return {metrics.horizontalAdvance(m_full) + 2 * margin() + 1, metrics.height()};
    }
    // A long text can be squeezed to 40 pixels; one whose hint is 26 keeps 26.
    QSize minimumSizeHint() const override { return {std::min(sizeHint().width(), 40), fontMetrics().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        const QString shown = width() >= sizeHint().width() ? m_full
                                                            : fontMetrics().elidedText(m_full, Qt::ElideRight, width());
        // Setting a label's text makes the layout look at it again, so an unchanged text is left
        // alone during resizing.
        if (shown != text())
            setText(shown);
    }

private:
    QString m_full;
};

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
        // Rounded up so that the width, a whole number, has room for the symbol. The gap of 4 must
        // match the one in `paintEvent`.
        const int symbol = int(std::ceil(ControlStyle::symbolSide(ControlStyle::themeFontSize() - 1)));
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
        // The symbol is placed by its centre: half its side from the left edge, halfway down. The
        // text begins 4 after its right side.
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
        symbol->setPixmap(SymbolImage::pixmap(QStringLiteral("camera"), size, Theme::textSecondary, devicePixelRatioF()));
        m_camera = new PartLabel(ControlStyle::singleLine(*m_details.camera), this);
        // Without a known lens the tooltip repeats the camera, which still helps when the label is
        // shortened. Symbol and label share it.
        const QString tip = ControlStyle::nameTooltip(m_details.lens.value_or(*m_details.camera));
        symbol->setToolTip(tip);
        m_camera->setToolTip(tip);
        // A row of its own keeps the symbol 4 from its text, while the parts are 10 apart.
        auto* pair = new QHBoxLayout;
        pair->setSpacing(4);
        pair->addWidget(symbol);
        pair->addWidget(m_camera);
        row->addLayout(pair);
    }
    if (!m_details.exposure().isEmpty()) {
        m_exposure = new PartLabel(exposure(m_details), this);
        row->addWidget(m_exposure);
    }
    if (m_details.taken) {
        m_date = new PartLabel(date(*m_details.taken), this);
        row->addWidget(m_date);
    }
    // Takes up the spare width, which keeps the Map button at the trailing end; it is added even
    // when there is no button, so the texts stay at the start.
    row->addStretch(1);
    if (m_details.place) {
        m_map = new MapButton(this);
        const PhotoDetails::Place place = *m_details.place;
        m_map->setToolTip(mapTooltip(place));
        // The handler keeps its own copy of the place, and the connection ends with the bar.
        connect(m_map, &QAbstractButton::clicked, this, [place] { MapLink::open(place.latitude, place.longitude); });
        row->addWidget(m_map);
    }
}

QString PhotoDetailsBar::exposure(const PhotoDetails& details)
{
    // Two spaces set the values apart, as the parts have no other separator.
    return details.exposure().join(QStringLiteral("  "));
}

QString PhotoDetailsBar::date(const QDateTime& taken)
{
    const QLocale locale;
    // Shown in this computer's time zone and in the order and wording of the default locale.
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
    // Returns the name as stored, before the label's single-line treatment and any shortening.
    return m_details.camera && m_camera ? *m_details.camera : QString();
}

QString PhotoDetailsBar::cameraTooltip() const
{
    return m_camera ? m_camera->toolTip() : QString();
}

QString PhotoDetailsBar::exposureText() const
{
    return m_exposure ? exposure(m_details) : QString();
}

QString PhotoDetailsBar::dateText() const
{
    return m_date && m_details.taken ? date(*m_details.taken) : QString();
}
