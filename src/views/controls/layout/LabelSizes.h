#pragma once

#include <QFont>
#include <QList>
#include <QMargins>
#include <QSize>
#include <QString>
#include <memory>
#include <utility>

class QLabel;
class QTextLayout;

// The sizes a plain-text QLabel asks a layout for (its size hint, its
// minimum size hint and its height for a width), worked out exactly as
// QLabel works them out, but from its text shaped once.
//
// QLabel lays its whole text out anew for every answer: a wrapping label is
// laid out five to seven times before its panel is first placed, and shaping
// the text is nearly all of each layout. Here the text is shaped on the first
// answer, and each later answer only breaks the shaped text into lines again.
// Answers are kept per width while the label's text, font and geometry stay.
//
// Only labels QLabel itself lays out as plain text are covered (`covers`):
// rich text, selectable text, a mnemonic shown for a buddy, a pixmap, no text
// at all and a text of several length variants are left to QLabel.
class LabelSizes {
public:
    LabelSizes();
    ~LabelSizes();
    LabelSizes(const LabelSizes&) = delete;
    LabelSizes& operator=(const LabelSizes&) = delete;

    static bool covers(const QLabel& label);

    // Each as QLabel's own answer for `label`, which `covers` must accept.
    QSize sizeHint(const QLabel& label);
    QSize minimumSizeHint(const QLabel& label);
    int heightForWidth(const QLabel& label, int width);

private:
    // What an answer depends on besides the width asked.
    struct Inputs {
        QString text;
        QFont font;
        int alignment = 0;
        QMargins contentsMargins;
        int margin = 0;
        int indent = 0;
        int frameWidth = 0;
        QSize minimumSize;
        int maximumWidth = 0;

        bool operator==(const Inputs&) const = default;
    };

    // Takes the label's text, font and geometry as `m_inputs`, dropping what
    // was worked out for others.
    void follow(const QLabel& label);
    QSize sizeForWidth(const QLabel& label, int width);
    // QLabel's size for `width` (-1: its size hint), from `m_inputs`.
    QSize workOutSizeForWidth(int width);
    // The bounds of the text laid out in a box `width` wide (and 2,000
    // high) with text `flags`, as QFontMetrics::boundingRect gives them.
    QRect textBounds(int width, int flags);

    Inputs m_inputs;
    // The text shaped once, kept in its layout session so that each width is
    // only broken into lines again. Made on the first answer that needs it.
    std::unique_ptr<QTextLayout> m_layout;
    QList<std::pair<int, QSize>> m_byWidth;
};
