/*
 * Turns the metadata of an image into short texts, a date and a place for display. Reading by path
 * fetches the properties and passes them to the overload that takes a map, which fills each field
 * on its own. The helpers answer with none for a missing, mistyped or unusable value, so one bad
 * entry leaves its own field unset and does not stop the rest.
 */
#include "services/preview/PhotoDetails.h"

#include "platform/media/ImageSource.h"

#include <QTimeZone>
#include <cmath>
#include <limits>

namespace {

// Spaces and tabs at both ends (not line breaks).
QString photoTrimmed(const QString& text)
{
    // The tab is named separately because Unicode classes it as a control character, not a space
    // separator. The no-break space is covered by the category.
    auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

std::optional<QString> photoText(const QVariantMap& table, const QString& key)
{
    const QVariant value = table.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    // A text of blanks gives an empty string, not none, so callers also test for emptiness.
    return photoTrimmed(value.toString());
}

// A whole number for a text, or none when it is not finite or does not fit 64 bits.
std::optional<qint64> photoWhole(double value)
{
    // Converting a double outside the qint64 range is undefined; the bound lies just below 2^63.
    // The fraction is cut off, so callers round or truncate first.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        return std::nullopt;
    return qint64(value);
}

// Decimal digits with an optional sign, within 64 bits.
std::optional<qint64> photoInteger(QStringView piece)
{
    qsizetype at = 0;
    bool negative = false;
    if (at < piece.size() && (piece[at] == u'+' || piece[at] == u'-')) {
        negative = piece[at] == u'-';
        ++at;
    }
    if (at == piece.size())
        return std::nullopt;
    qint64 value = 0;
    for (; at < piece.size(); ++at) {
        const char16_t c = piece[at].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Tests before multiplying, so nothing overflows. With 922337203685477580 read so far, a 7
        // still fits and an 8 does not. The value never exceeds the maximum, so negating it below
        // cannot overflow either.
        if (value > (std::numeric_limits<qint64>::max() - (c - u'0')) / 10)
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

QList<qint64> photoIntegers(const QString& text, const QString& separators)
{
    QList<qint64> numbers;
    QString piece;
    auto flush = [&] {
        // Pieces that are not whole numbers, empty ones included, are dropped silently, which
        // shortens the list.
        if (const auto value = photoInteger(piece))
            numbers.append(*value);
        piece.clear();
    };
    for (QChar c : text) {
        if (separators.contains(c))
            flush();
        else
            piece.append(c);
    }
    // The last piece has no separator after it.
    flush();
    return numbers;
}

} // namespace

QStringList PhotoDetails::exposure() const
{
    QStringList texts;
    for (const auto* field : {&focalLength, &aperture, &shutter, &iso}) {
        if (*field)
            texts.append(**field);
    }
    return texts;
}

bool PhotoDetails::isEmpty() const
{
    // A lens alone does not count: details that hold nothing else are treated as empty.
    return !camera && exposure().isEmpty() && !taken && !place;
}

std::optional<double> PhotoDetails::number(const QVariant& value)
{
    // Numbers written as text are refused, although QVariant could convert them.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

QString PhotoDetails::trimmed(double value)
{
    // Keeps one decimal and drops it when it is zero: 2.84 gives "2.8", 4.96 gives "5".
    const double rounded = std::round(value * 10) / 10;
    if (rounded == std::trunc(rounded) && std::fabs(rounded) < 9.2e18)
        return QString::number(qint64(rounded));
    return QString::number(rounded, 'g', QLocale::FloatingPointShortest);
}

std::optional<QDateTime> PhotoDetails::date(const QString& text, const std::optional<QString>& offset)
{
    // "2024:05:01 10:20:30" gives six numbers. The minus sign is a separator here, so no part is
    // negative. Seconds written as "30.5" are dropped, which leaves five parts and no date.
    const QList<qint64> parts = photoIntegers(text, QStringLiteral(":- "));
    if (parts.size() < 6)
        return std::nullopt;
    // The bound also keeps the int conversions and the sum of seconds below in range.
    for (qsizetype i = 0; i < 6; ++i) {
        if (std::llabs(parts[i]) > 1'000'000)
            return std::nullopt;   // far outside any calendar the date could land in
    }

    std::optional<QTimeZone> zone;
    if (offset && offset->size() == 6 && (offset->front() == u'+' || offset->front() == u'-')) {
        const QList<qint64> hoursMinutes = photoIntegers(offset->mid(1), QStringLiteral(":"));
        if (hoursMinutes.size() == 2 && std::llabs(hoursMinutes[0]) < 100'000 && std::llabs(hoursMinutes[1]) < 100'000) {
            // The sign applies to hours and minutes alike: "-05:30" gives -(5 * 3600 + 30 * 60) =
            // -19800. The limits above keep the result within an int.
            const qint64 seconds = (hoursMinutes[0] * 3600 + hoursMinutes[1] * 60) * (offset->front() == u'-' ? -1 : 1);
            const QTimeZone fixed{int(seconds)};
            if (fixed.isValid())
                zone = fixed;
        }
    }

    // Without a usable offset the time is taken as local to this computer.
    const QTimeZone where = zone ? *zone : QTimeZone::systemTimeZone();
    QDate day{int(parts[0]), int(parts[1]), int(parts[2])};
    const QTime time{int(parts[3]), int(parts[4]), int(parts[5])};
    QDateTime local;
    if (day.isValid() && time.isValid()) {
        local = QDateTime(day, time, where);
    } else {
        // Components beyond their ranges carry over, as a lenient calendar computes them.
        day = QDate(int(parts[0]), 1, 1).addMonths(int(parts[1] - 1)).addDays(parts[2] - 1);
        // Month 13 of 2024 becomes January 2025, and 30 February 2024 becomes 1 March. An all-zero
        // date ends here, because QDate has no year 0.
        if (!day.isValid())
            return std::nullopt;
        // Starts from midnight, so 24:00:00 lands on the next day.
        local = QDateTime(day, QTime(0, 0), where).addSecs(parts[3] * 3600 + parts[4] * 60 + parts[5]);
    }
    if (!local.isValid())
        return std::nullopt;
    return local.toUTC();
}

PhotoDetails PhotoDetails::read(const QVariantMap& properties)
{
    namespace Key = ImageSource::Key;
    PhotoDetails details;
    // A missing table becomes an empty map, and every lookup in it then gives none.
    const QVariantMap exif = properties.value(Key::exif).toMap();
    const QVariantMap tiff = properties.value(Key::tiff).toMap();
    const QVariantMap gps = properties.value(Key::gps).toMap();

    const std::optional<QString> make = photoText(tiff, Key::make);
    const std::optional<QString> model = photoText(tiff, Key::model);
    if (model && !model->isEmpty()) {
        // The make goes in front only when the model does not already contain it, in any case:
        // "Foo" and "X1" give "Foo X1", while "FOO X1" stays alone. A make without a model gives
        // no camera.
        if (!make || make->isEmpty() || *make == u"Apple" || model->contains(*make, Qt::CaseInsensitive))
            details.camera = *model;
        else
            details.camera = *make + u' ' + *model;
    }

    if (const auto lens = photoText(exif, Key::lensModel); lens && !lens->isEmpty()) {
        // A lens name that starts with the model would repeat the camera's text.
        if (!(model && lens->startsWith(*model)))
            details.lens = *lens;
    }

    const auto focal35 = number(exif.value(Key::focalLenIn35mmFilm));
    const auto focal = number(exif.value(Key::focalLength));
    // The 35 mm equivalent wins when it is positive: 26 beside a real 6.86 gives "26 mm". If it is
    // 0 or missing, the real length gives "6.9 mm".
    if (focal35 && *focal35 > 0) {
        if (const auto whole = photoWhole(std::round(*focal35)))
            details.focalLength = QString::number(*whole) + QStringLiteral(" mm");
    } else if (focal && *focal > 0 && std::isfinite(*focal)) {
        details.focalLength = trimmed(*focal) + QStringLiteral(" mm");
    }

    if (const auto f = number(exif.value(Key::fNumber)); f && *f > 0 && std::isfinite(*f))
        details.aperture = QStringLiteral("ƒ/") + trimmed(*f);

    if (const auto t = number(exif.value(Key::exposureTime)); t && *t > 0 && std::isfinite(*t)) {
        if (*t < 1) {
            // 0.004 s gives 1 / 0.004 = 250, shown as "1/250 s". A time so short that its inverse
            // does not fit leaves the shutter unset.
            if (const auto denominator = photoWhole(std::round(1 / *t)))
                details.shutter = QStringLiteral("1/%1 s").arg(*denominator);
        } else {
            details.shutter = trimmed(*t) + QStringLiteral(" s");
        }
    }

    const QVariant speeds = exif.value(Key::isoSpeedRatings);
    // The speed is expected as a list, of which the first entry counts; a bare number gives none.
    if (speeds.typeId() == QMetaType::QVariantList) {
        const QVariantList list = speeds.toList();
        if (!list.isEmpty()) {
            if (const auto speed = number(list.first()); speed && *speed > 0) {
                if (const auto whole = photoWhole(std::trunc(*speed)))
                    details.iso = QStringLiteral("ISO %1").arg(*whole);
            }
        }
    }

    if (const QVariant when = exif.value(Key::dateTimeOriginal); when.typeId() == QMetaType::QString) {
        const QVariant offset = exif.value(Key::offsetTimeOriginal);
        details.taken = date(when.toString(), offset.typeId() == QMetaType::QString
                                                  ? std::optional<QString>(offset.toString())
                                                  : std::nullopt);
    }

    auto latitude = number(gps.value(Key::latitude));
    auto longitude = number(gps.value(Key::longitude));
    if (latitude && longitude && std::isfinite(*latitude) && std::isfinite(*longitude)) {
        // Coordinates come with a letter for the hemisphere; south and west become negative.
        if (gps.value(Key::latitudeRef) == QVariant(QStringLiteral("S")))
            *latitude = -*latitude;
        if (gps.value(Key::longitudeRef) == QVariant(QStringLiteral("W")))
            *longitude = -*longitude;
        // Zero for both is taken as no position; a zero in just one of them is kept.
        if (!(*latitude == 0 && *longitude == 0))
            details.place = Place{*latitude, *longitude};
    }
    return details;
}

std::optional<PhotoDetails> PhotoDetails::read(const QString& path)
{
    const std::optional<QVariantMap> properties = ImageSource::properties(path);
    if (!properties)
        return std::nullopt;
    PhotoDetails details = read(*properties);
    // The caller gets none both for an unreadable file and for one with nothing to show.
    if (details.isEmpty())
        return std::nullopt;
    return details;
}
