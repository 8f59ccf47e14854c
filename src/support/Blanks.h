#pragma once

#include <QString>

// Blanks: the tab and the Unicode space separators (Zs). Line breaks are not blanks.
namespace Blanks {

inline bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// `text` without blanks at either end.
inline QString trimmed(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace Blanks
