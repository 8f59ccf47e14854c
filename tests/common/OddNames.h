#pragma once

#include <QString>
#include <QStringList>

// Names holding line breaks, tabs and carriage returns, at their start, in
// their middle and at their end: the fixture of every test that holds a
// place showing a name to the rule of `NameText`.
inline QStringList oddNames()
{
    return {
        QStringLiteral("\nstart.txt"), QStringLiteral("mid\ndle.txt"), QStringLiteral("end.txt\n"),
        QStringLiteral("tab\there.txt"), QStringLiteral("cr\rhere.txt"), QStringLiteral("dir\nB"),
        QStringLiteral("\ndirA"), QStringLiteral("para\u2029and\u2028line"),
    };
}

// Whether `text` holds a break drawn raw: a line feed, a carriage return, a
// tab, U+2028 or U+2029.
inline bool holdsBreak(const QString& text)
{
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}
