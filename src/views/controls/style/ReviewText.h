#pragma once

#include "services/themes/Theme.h"

#include <QWidget>
#include <functional>
#include <optional>

// Small pieces the review panel's views share with the tool, space and
// compare panels.

// The colours of the review panel's marks, the same in both appearances.
namespace ReviewColors {
// Added and staged entries; behind added diff rows, faded.
QColor green();
// Modified entries and counts of changes.
QColor orange();
// Renamed entries.
QColor blue();
// Deleted and conflicted entries, and errors.
QColor red();
} // namespace ReviewColors

// One line of text in a theme colour at a size relative to the theme's font
// size (re-read when the theme changes), shortened where it does not fit at
// `elide`; or, given more lines, the text wrapped over them (see
// `setMaximumLines`).
class ReviewText : public QWidget {
    Q_OBJECT
public:
    ReviewText(QString text, double sizeOffset, QFont::Weight weight, ThemeColor color,
               Qt::TextElideMode elide = Qt::ElideRight, QWidget* parent = nullptr);
    const QString& text() const { return m_text; }
    void setText(const QString& text);
    void setColor(const QColor& color);
    // How many lines it may take: 1 by default, 0 for as many as the text
    // needs. Over several lines, each line feed starts a new line, a line
    // wraps between words and inside a word too long for it, and the last
    // line shows only the rest of its own line, cut short at its end where
    // it is too wide and ending in "…" when lines below it are left out.
    void setMaximumLines(int lines);
    // Where the lines stand: each line across, and the lines together up and
    // down (left and top by default; one line is always centred vertically).
    void setAlignment(Qt::Alignment alignment);
    // The lines shown at `width` (less the contents margins), as drawn.
    QStringList shownLines(int width) const;
    QFont textFont() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_maximumLines != 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    double m_sizeOffset;
    QFont::Weight m_weight;
    ThemeColor m_themeColor;
    std::optional<QColor> m_color;
    Qt::TextElideMode m_elide;
    int m_maximumLines = 1;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
};
