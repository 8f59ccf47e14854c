#include "views/properties/PropertyValueView.h"

#include "services/themes/Theme.h"
#include "support/Calendar.h"
#include "support/Formatters.h"
#include "views/controls/buttons/CheckboxMark.h"
#include "views/controls/style/ControlStyle.h"
#include "views/properties/OptionChip.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

PropertyValueView::PropertyValueView(PropertyColumn column, std::optional<PropertyValue> value, QString placeholder,
                                     QWidget* parent)
    : QWidget(parent), m_column(std::move(column)), m_value(std::move(value)), m_placeholder(std::move(placeholder))
{
    setFont(ControlStyle::font(ControlStyle::themeFontSize()));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    ControlStyle::followTheme(this);
}

void PropertyValueView::set(PropertyColumn column, std::optional<PropertyValue> value)
{
    if (column == m_column && value == m_value)
        return;
    m_column = std::move(column);
    m_value = std::move(value);
    updateGeometry();
    update();
}

void PropertyValueView::setForeground(const QColor& colour)
{
    m_foreground = colour;
    update();
}

PropertyValueView::Drawing PropertyValueView::drawing() const
{
    return drawing(m_column, m_value, m_placeholder);
}

PropertyValueView::Drawing PropertyValueView::drawing(const PropertyColumn& column,
                                                      const std::optional<PropertyValue>& value,
                                                      const QString& placeholder)
{
    using Shape = Drawing::Shape;
    Drawing result;
    switch (column.type) {
    case PropertyType::checkbox:
        result.shape = Shape::checkbox;
        result.isOn = isChecked(value);
        return result;
    case PropertyType::select:
    case PropertyType::list: {
        const QStringList options = value ? value->listView() : QStringList();
        if (options.isEmpty()) {
            result.shape = Shape::placeholder;
            result.text = placeholder;
            return result;
        }
        result.shape = Shape::chips;
        result.chips = options;
        for (const QString& option : options)
            result.indexes.append(column.colorIndex(option));
        return result;
    }
    case PropertyType::date:
        if (value) {
            if (const std::optional<QDate> day = value->dayView()) {
                result.shape = Shape::date;
                result.text = Formatters::dayText(*day);
                return result;
            }
        }
        [[fallthrough]];
    case PropertyType::text:
    case PropertyType::number:
        if (!value) {
            result.shape = Shape::placeholder;
            result.text = placeholder;
        } else {
            result.shape = Shape::text;
            result.text = value->textView();
        }
        return result;
    }
    return result;
}

QString PropertyValueView::dateText(const QDateTime& date)
{
    return Formatters::dayText(Calendar::current().day(date));
}

bool PropertyValueView::isChecked(const std::optional<PropertyValue>& value)
{
    if (!value)
        return false;
    if (value->isBool())
        return value->boolValue();
    if (value->isNumber())
        return value->numberValue() != 0;
    if (value->isList())
        return !value->listValue().isEmpty();
    static const QStringList truths{QStringLiteral("true"), QStringLiteral("yes"), QStringLiteral("x"),
                                    QStringLiteral("1")};
    return truths.contains(value->textValue().toLower());
}

QSize PropertyValueView::sizeHint() const
{
    return size(drawing(), font());
}

QSize PropertyValueView::size(const Drawing& shown, const QFont& font)
{
    const QFontMetricsF metrics(font);
    const int line = int(std::ceil(metrics.height()));
    switch (shown.shape) {
    case Drawing::Shape::checkbox: return {CheckboxMark::side, std::max(line, CheckboxMark::side)};
    case Drawing::Shape::chips: {
        qreal width = 0;
        for (const QString& chip : shown.chips)
            width += OptionChip::width(chip) + chipSpacing;
        return {int(std::ceil(width - chipSpacing)), std::max(line, OptionChip::chipHeight)};
    }
    default: return {int(std::ceil(metrics.horizontalAdvance(shown.text))), line};
    }
}

QSize PropertyValueView::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

bool PropertyValueView::hasHeightForWidth() const
{
    const Drawing shown = drawing();
    return shown.shape == Drawing::Shape::placeholder
        && (m_column.type == PropertyType::select || m_column.type == PropertyType::list);
}

int PropertyValueView::heightForWidth(int width) const
{
    if (!hasHeightForWidth())
        return sizeHint().height();
    const QRectF bounds = QFontMetricsF(font()).boundingRect(QRectF(0, 0, std::max(1, width), 10000),
                                                             Qt::TextWordWrap, drawing().text);
    return int(std::ceil(bounds.height()));
}

void PropertyValueView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paint(painter, rect(), drawing(), font(), hasHeightForWidth(), m_foreground.value_or(Theme::text.color()));
}

void PropertyValueView::paint(QPainter& painter, const QRectF& bounds, const Drawing& shown, const QFont& font,
                              bool wraps, const QColor& dateColour)
{
    const qreal middle = bounds.center().y();
    switch (shown.shape) {
    case Drawing::Shape::checkbox:
        CheckboxMark::paint(painter,
                            QRectF(bounds.left(), middle - CheckboxMark::side / 2.0, CheckboxMark::side, CheckboxMark::side),
                            shown.isOn);
        return;
    case Drawing::Shape::chips: {
        painter.save();
        painter.setClipRect(bounds, Qt::IntersectClip);
        qreal x = bounds.left();
        for (qsizetype i = 0; i < shown.chips.size() && x < bounds.right(); ++i) {
            const qreal width = OptionChip::width(shown.chips[i]);
            OptionChip::paint(painter, QRectF(x, middle - OptionChip::chipHeight / 2.0, width, OptionChip::chipHeight),
                              shown.chips[i], shown.indexes[i]);
            x += width + chipSpacing;
        }
        painter.restore();
        return;
    }
    case Drawing::Shape::placeholder:
        painter.setFont(font);
        painter.setPen(Theme::textTertiary.color());
        if (wraps) {
            painter.drawText(bounds, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, shown.text);
            return;
        }
        break;
    case Drawing::Shape::date:
        painter.setFont(font);
        painter.setPen(dateColour);
        break;
    case Drawing::Shape::text:
        painter.setFont(font);
        painter.setPen(Theme::textSecondary.color());
        break;
    }
    if (shown.text.isEmpty())
        return;
    const QString line = ControlStyle::elided(shown.text, QFontMetricsF(font), Qt::ElideRight, bounds.width());
    painter.drawText(bounds, Qt::AlignLeft | Qt::AlignVCenter, line);
}
