/*
 * Turns a byte count into text by scaling its magnitude through decimal units, then trimming the
 * fraction and putting the sign back in front.
 */
#include "support/ByteCountFormatter.h"

#include <array>
#include <cmath>

namespace ByteCountFormatter {

QString file(qint64 bytes, const QLocale& locale)
{
    if (bytes == 0)
        return QStringLiteral("Zero KB");
    const bool negative = bytes < 0;
    // The magnitude as a double: exact enough for a rounded text, and safe for the lowest value.
    const double magnitude = std::fabs(double(bytes));
    const QString sign = negative ? locale.negativeSign() : QString();
    if (magnitude < 1000) {
        // Negating cannot overflow here, as the magnitude is under 1000.
        const qint64 whole = negative ? -bytes : bytes;
        return sign + locale.toString(whole) + (whole == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    }
    struct Unit {
        const char* name;
        int digits;
    };
    static constexpr std::array<Unit, 5> units{{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}}};
    double value = magnitude / 1000;
    size_t unit = 0;
    // Step up while the rounded value would read 1000 or more.
    while (unit + 1 < units.size()) {
        // Tests the value as it will be printed: 999,999 bytes is 999.999 KB, which rounds to
        // 1000, so it becomes "1 MB". The last unit has no step up, so larger counts stay in PB.
        const double scale = std::pow(10.0, units[unit].digits);
        if (std::round(value * scale) / scale < 1000)
            break;
        value /= 1000;
        ++unit;
    }
    QString number = locale.toString(value, 'f', units[unit].digits);
    if (units[unit].digits > 0) {
        const QString point = locale.decimalPoint();
        // Only a number with a decimal point is trimmed, so "2.00" becomes "2" but a whole "100"
        // would keep its zeros.
        if (number.contains(point)) {
            while (number.endsWith(locale.zeroDigit()))
                number.chop(locale.zeroDigit().size());
            if (number.endsWith(point))
                number.chop(point.size());
        }
    }
    return sign + number + u' ' + QString::fromLatin1(units[unit].name);
}

} // namespace ByteCountFormatter
