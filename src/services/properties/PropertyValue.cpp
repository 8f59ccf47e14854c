#include "services/properties/PropertyValue.h"

#include "support/Blanks.h"

#include <QTimeZone>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

QString PropertyValue::numberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

std::optional<double> PropertyValue::parseNumber(const QString& text)
{
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    static const locale_t posix = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    char* end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, posix);
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

QString PropertyValue::textView() const
{
    switch (m_value.index()) {
    case 0: return std::get<0>(m_value);
    case 1: return numberText(std::get<1>(m_value));
    case 2: return std::get<2>(m_value) ? QStringLiteral("true") : QStringLiteral("false");
    default: return std::get<3>(m_value).join(QStringLiteral(", "));
    }
}

std::optional<double> PropertyValue::numberView() const
{
    if (isNumber())
        return std::get<1>(m_value);
    if (isText())
        return parseNumber(Blanks::trimmed(std::get<0>(m_value)));
    return std::nullopt;
}

std::optional<QDateTime> PropertyValue::dateView() const
{
    if (isNumber() || isBool())
        return std::nullopt;
    const QByteArray bytes = textView().toUtf8();
    if (bytes.size() < 10)
        return std::nullopt;
    const auto digits = [&](int from, int count) -> int {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            const char c = bytes.at(i);
            if (c < '0' || c > '9')
                return -1;
            value = value * 10 + (c - '0');
        }
        return value;
    };
    if (bytes.at(4) != '-' || bytes.at(7) != '-')
        return std::nullopt;
    const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    // A day past the end of its month carries into the next month.
    const QDate date = QDate(year, month, 1).addDays(day - 1);
    return QDateTime(date, QTime(0, 0), Qt::LocalTime);
}

PropertyValue::SortValue PropertyValue::sortKey(PropertyType type) const
{
    switch (type) {
    case PropertyType::text:
    case PropertyType::select:
    case PropertyType::list:
        return SortValue::text(textView());
    case PropertyType::number:
        if (isText()) {
            if (auto number = parseNumber(Blanks::trimmed(std::get<0>(m_value))))
                return SortValue::number(*number);
            return SortValue::text(std::get<0>(m_value));
        }
        if (isNumber())
            return SortValue::number(std::get<1>(m_value));
        return SortValue::text(textView());
    case PropertyType::date:
        if (auto date = dateView())
            return SortValue::number(double(date->toSecsSinceEpoch()));
        return SortValue::text(textView());
    case PropertyType::checkbox:
        switch (m_value.index()) {
        case 0: {
            const QString lower = std::get<0>(m_value).toLower();
            const bool on = lower == QLatin1String("true") || lower == QLatin1String("yes") || lower == QLatin1String("x")
                || lower == QLatin1String("1");
            return SortValue::number(on ? 1 : 0);
        }
        case 1: return SortValue::number(std::get<1>(m_value) == 0 ? 0 : 1);
        case 2: return SortValue::number(std::get<2>(m_value) ? 1 : 0);
        default: return SortValue::number(std::get<3>(m_value).isEmpty() ? 0 : 1);
        }
    }
    return SortValue::text(textView());
}

bool PropertyValue::SortValue::operator==(const SortValue& other) const
{
    if (isNumber() != other.isNumber())
        return false;
    if (isNumber())
        return numberValue() == other.numberValue();
    return textValue().normalized(QString::NormalizationForm_C) == other.textValue().normalized(QString::NormalizationForm_C);
}

bool PropertyValue::operator==(const PropertyValue& other) const
{
    if (m_value.index() != other.m_value.index())
        return false;
    switch (m_value.index()) {
    case 0: return std::get<0>(m_value).normalized(QString::NormalizationForm_C) == std::get<0>(other.m_value).normalized(QString::NormalizationForm_C);
    case 1: return std::get<1>(m_value) == std::get<1>(other.m_value);
    case 2: return std::get<2>(m_value) == std::get<2>(other.m_value);
    default: return std::get<3>(m_value) == std::get<3>(other.m_value);
    }
}
