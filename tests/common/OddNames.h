#pragma once

#include <QString>
#include <QStringList>

// Names holding line breaks, tabs and carriage returns, at their start, in
// their middle and at their end, and names holding explicit direction
// controls or ending in right-to-left letters: the fixture of every test that
// holds a place showing a name to the rule of `NameText`.
inline QStringList oddNames()
{
    return {
        QStringLiteral("\nstart.txt"), QStringLiteral("mid\ndle.txt"), QStringLiteral("end.txt\n"),
        QStringLiteral("tab\there.txt"), QStringLiteral("cr\rhere.txt"), QStringLiteral("dir\nB"),
        QStringLiteral("\ndirA"), QStringLiteral("para\u2029and\u2028line"),
        QStringLiteral("photo\u202Egpj.exe"), QStringLiteral("iso\u2067late\u2069.txt"),
    };
}

// Names that look like markup: a tag, an entity, an ampersand's entity and a picture.
inline QStringList markupNames()
{
    return {QStringLiteral("<b>x"), QStringLiteral("Kilo&lt;Lima.txt"), QStringLiteral("A&amp;B.txt"), QStringLiteral("<img src=x>")};
}

// Whether `text` holds a break or a direction control drawn raw: a line feed,
// a carriage return, a tab, U+2028, U+2029, U+202A–U+202E or U+2066–U+2069.
inline bool holdsRawControl(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == u'\t' || u == 0x2028 || u == 0x2029 || (u >= 0x202A && u <= 0x202E)
            || (u >= 0x2066 && u <= 0x2069))
            return true;
    }
    return false;
}
