/*
 * Reads a loosely typed value as text, number, day or list, and derives from those readings how
 * values sort, compare and hash and which type a column of them suggests. Days and comma-split
 * entries are taken from textView, while number reading, sorting, front matter and type guessing
 * share parseNumber. The switches on the stored index rely on the order of the alternatives in
 * Storage: text, number, boolean, list. operator== and qHash must change together: both take texts
 * in canonical composition but list entries as they are.
 */
#include "services/properties/PropertyValue.h"

#include "support/Blanks.h"
#include "support/NameOrder.h"

#include <QStringList>
#include <QTextBoundaryFinder>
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
    // Whole numbers print without point or exponent: 3.0 gives "3", -0.0 gives "0". The bound
    // keeps the cast within qint64; larger numbers and fractions go to to_chars, whose text reads
    // back as the same double.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

std::optional<double> PropertyValue::parseNumber(const QString& text)
{
    // strtod would skip leading blanks, so they are refused here. Callers that allow them trim
    // first, as numberView does; fromYaml passes its text untrimmed.
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    // A fixed "C" locale keeps the point as decimal sign whatever the process locale; it is made
    // once and shared by later calls.
    static const locale_t posix = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    char* end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, posix);
    // The whole text must be consumed: "12abc" stops after "12" and is refused. Other forms strtod
    // knows do pass, so "1e3", "0x10" and "inf" are numbers.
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
    const std::optional<QDate> day = dayView();
    if (!day)
        return std::nullopt;
    return QDateTime(*day, QTime(0, 0), Qt::LocalTime);
}

std::optional<QDate> PropertyValue::dayView() const
{
    if (isNumber() || isBool())
        return std::nullopt;
    // Read from the text as it is: a day is ten ASCII characters, which no other text starts with.
    const QString text = textView();
    if (text.size() < 10)
        return std::nullopt;
    // Gives -1 at the first character that is no ASCII digit, which the range test below then
    // refuses; digits of other scripts don't count.
    const auto digits = [&](int from, int count) -> int {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    if (text.at(4) != u'-' || text.at(7) != u'-')
        return std::nullopt;
    const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    // A day past the end of its month carries into the next month.
    return QDate(year, month, 1).addDays(day - 1);
}

// One column can yield both kinds of key: in a number column "12" sorts as 12, while "n/a" stays
// text and lands after the numbers. Date keys are the seconds of local midnight, so
// "2024-05-01T09:00" and "2024-05-01" get equal keys.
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
        // Each value becomes 0 or 1, so a checkbox column has no text keys. A text is on only for
        // the four words below, in any case but untrimmed; a number unless it is 0; a list unless
        // it is empty.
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

bool PropertyValue::SortValue::operator<(const SortValue& other) const
{
    if (isNumber() != other.isNumber())
        return isNumber();
    if (isNumber())
        return numberValue() < other.numberValue();
    return NameOrder::compare(textValue(), other.textValue()) < 0;
}

QStringList PropertyValue::listView() const
{
    if (isList())
        return std::get<3>(m_value);
    const QString text = textView();
    QStringList entries;
    if (text.isEmpty())
        return entries;
    // Only zero-length pieces are dropped: "a,, ,b" gives "a", "" and "b".
    for (const QString& piece : text.split(u',', Qt::SkipEmptyParts))
        entries.append(Blanks::trimmed(piece));
    return entries;
}

PropertyValue PropertyValue::fromYaml(const FrontMatter::Property& entry)
{
    if (entry.isList)
        return list(entry.values);
    const QString raw = entry.values.isEmpty() ? QString() : entry.values.first();
    const QString lower = raw.toLower();
    if (lower == QLatin1String("true") || lower == QLatin1String("yes"))
        return boolean(true);
    if (lower == QLatin1String("false") || lower == QLatin1String("no"))
        return boolean(false);
    // The spelling is not kept: "007" becomes 7. An entry without values arrives here as empty
    // text, which parseNumber refuses, so it stays text.
    if (auto value = parseNumber(raw))
        return number(*value);
    return text(raw);
}

size_t qHash(const PropertyValue& value, size_t seed)
{
    seed = qHash(int(value.m_value.index()), seed);
    switch (value.m_value.index()) {
    case 0: return qHash(std::get<0>(value.m_value).normalized(QString::NormalizationForm_C), seed);
    case 1: {
        const double number = std::get<1>(value.m_value);
        return qHash(number == 0 ? 0.0 : number, seed);
    }
    case 2: return qHash(std::get<2>(value.m_value), seed);
    default: return qHashRange(std::get<3>(value.m_value).cbegin(), std::get<3>(value.m_value).cend(), seed);
    }
}

namespace PropertyTypes {
namespace {

// Counts grapheme clusters, so a letter with a combining accent counts once. toNextBoundary gives
// -1 past the end, which ends the loop; an empty text counts 0.
qsizetype perceivedLength(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

// The first test that matches decides, so their order matters. Without values, or when no test
// matches, the type is text.
PropertyType guess(const QList<PropertyValue>& values)
{
    const QList<PropertyValue> sample = values.mid(0, sampleLimit);
    if (sample.isEmpty())
        return PropertyType::text;
    const auto all = [&](auto test) { return std::all_of(sample.cbegin(), sample.cend(), test); };
    if (all([](const PropertyValue& v) { return v.isBool(); }))
        return PropertyType::checkbox;
    // One list is enough, and this must precede the date test: the list "2024-05-01", "b" would
    // pass that one through its joined text.
    if (std::any_of(sample.cbegin(), sample.cend(), [](const PropertyValue& v) { return v.isList(); }))
        return PropertyType::list;
    if (all([](const PropertyValue& v) {
            return v.isNumber() || (v.isText() && PropertyValue::parseNumber(Blanks::trimmed(v.textValue())));
        }))
        return PropertyType::number;
    if (all([](const PropertyValue& v) { return v.dayView().has_value(); }))
        return PropertyType::date;
    // A select has at most 12 distinct values: counting stops past that.
    constexpr qsizetype mostOptions = 12;
    const qsizetype n = sample.size();
    if (n < 3)
        return PropertyType::text;
    // So few are compared in turn: short texts hash slowly (see FileProperties::pick).
    QStringList distinct;
    distinct.reserve(mostOptions + 1);
    for (const PropertyValue& value : sample) {
        // An ASCII text is its own normal form.
        const QString text = value.textView();
        const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
        const QString normal = ascii ? text : text.normalized(QString::NormalizationForm_C);
        if (!distinct.contains(normal))
            distinct.append(normal);
        if (distinct.size() > mostOptions)
            return PropertyType::text;
    }
    // A select needs at least one repeat: "Done", "Open", "Done" has 2 distinct values among 3 and
    // qualifies, while three different texts stay text.
    if (distinct.size() < n
        && std::all_of(distinct.cbegin(), distinct.cend(), [](const QString& t) { return perceivedLength(t) < 25; }))
        return PropertyType::select;
    return PropertyType::text;
}

} // namespace PropertyTypes
