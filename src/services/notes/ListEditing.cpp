/*
 * Works out the edits for a single list line from two patterns: one splits an item's whole prefix
 * into parts, the other finds only the character inside a task box. Return rebuilds the next
 * prefix from the captured parts, while the task key tries a box first, then a list item, then a
 * plain line. Nothing here changes the line itself; the results describe what to replace or type.
 */
#include "services/notes/ListEditing.h"

#include <QRegularExpression>
#include <limits>

namespace ListEditing {
namespace {

// Groups: 1 the indentation, 2 a bullet, or 3 a number with 4 its delimiter, 5 the gap, 6 a task
// box with the blanks after it.
const QRegularExpression& listPrefix()
{
    static const QRegularExpression pattern(QStringLiteral(R"(^([ \t]*)(?:([-*+])|(\d+)([.)]))([ \t]+)(\[[ xX]\][ \t]+)?)"));
    return pattern;
}

const QRegularExpression& taskMark()
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[ \t]*(?:[-*+]|\d+[.)])[ \t]+\[([ xX])\])"));
    return pattern;
}

// The number after `digits`, or empty when it is no plain decimal number
// that fits 64 bits (ICU's \d takes digits of every script).
QString nextNumber(const QString& digits)
{
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return {};
    }
    bool ok = false;
    const qint64 number = digits.toLongLong(&ok, 10);
    // The largest value is refused as well, because adding 1 to it would overflow.
    if (!ok || number == std::numeric_limits<qint64>::max())
        return {};
    return QString::number(number + 1);
}

} // namespace

std::optional<Continuation> continuation(const QString& line)
{
    const QRegularExpressionMatch match = listPrefix().match(line);
    if (!match.hasMatch())
        return std::nullopt;
    Continuation result;
    if (line.size() == match.capturedLength(0)) {
        result.endList = Edit{0, match.capturedLength(0), QString()};
        return result;
    }
    QString marker;
    if (match.hasCaptured(2)) {
        marker = match.captured(2);
    } else {
        const QString number = nextNumber(match.captured(3));
        if (!number.isEmpty())
            marker = number + match.captured(4);
    }
    // "  9. [x] buy" gives a line break and "  10. [ ] "; when the number can't be counted up, the
    // marker is left out.
    result.next = u'\n' + match.captured(1) + marker + match.captured(5);
    if (match.hasCaptured(6))
        result.next += QStringLiteral("[ ] ");
    return result;
}

Edit toggleTask(const QString& line)
{
    const QRegularExpressionMatch task = taskMark().match(line);
    if (task.hasMatch()) {
        const QString mark = task.captured(1);
        return {task.capturedStart(1), 1, mark == u" " ? QStringLiteral("x") : QStringLiteral(" ")};
    }
    const QRegularExpressionMatch item = listPrefix().match(line);
    if (item.hasMatch())
        return {item.capturedLength(0), 0, QStringLiteral("[ ] ")};
    qsizetype blanks = 0;
    while (blanks < line.size() && (line[blanks] == u' ' || line[blanks] == u'\t'))
        ++blanks;
    return {blanks, 0, QStringLiteral("- [ ] ")};
}

} // namespace ListEditing
