#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>

// A text with character attributes over ranges of UTF-16 units, the value
// that stands in for a styled string: a font and a foreground colour over the
// whole text, then coloured ranges. `formats` feed QTextLayout::setFormats or
// a QSyntaxHighlighter directly; a later range overrides what an earlier one
// sets. A plain value: any thread may build it.
struct AttributedString {
    QString text;
    QList<QTextLayout::FormatRange> formats;

    AttributedString() = default;

    // The whole text in `font` and `foreground`.
    AttributedString(const QString& text, const QFont& font, const QColor& foreground)
        : text(text)
    {
        QTextCharFormat base;
        base.setFont(font);
        base.setForeground(foreground);
        formats.append({0, int(text.size()), base});
    }

    // Colours `length` units from `location`.
    void setForeground(qsizetype location, qsizetype length, const QColor& colour)
    {
        QTextCharFormat format;
        format.setForeground(colour);
        formats.append({int(location), int(length), format});
    }

    // The foreground colour at a position: the last range holding it that sets one.
    QColor foreground(qsizetype position) const
    {
        for (qsizetype i = formats.size() - 1; i >= 0; --i) {
            const auto& range = formats.at(i);
            if (position >= range.start && position < range.start + range.length
                && range.format.hasProperty(QTextFormat::ForegroundBrush))
                return range.format.foreground().color();
        }
        return {};
    }

    // The font at a position: the last range holding it that sets one.
    QFont font(qsizetype position) const
    {
        for (qsizetype i = formats.size() - 1; i >= 0; --i) {
            const auto& range = formats.at(i);
            if (position >= range.start && position < range.start + range.length
                && range.format.hasProperty(QTextFormat::FontFamilies))
                return range.format.font();
        }
        return {};
    }
};
