#pragma once

#include "services/themes/Theme.h"

#include <QString>
#include <QWidget>

// One keycap: its text centred on the hover colour in a shape of radius 5,
// outlined inside with the border colour. The text is `fontSize` points, or
// the theme's size plus `step` when no size is fixed; the cap is at least
// `minimum` in size with `inset` of side space.
class KeyCap : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal radius = 5;

    struct Look {
        std::optional<qreal> fontSize;
        qreal step = 0;
        ThemeColor color = Theme::textSecondary;
        QSize minimum;
        int inset = 0;
        bool rounded = false;   // the rounded design of the font
    };

    KeyCap(QString text, Look look, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    const Look& look() const { return m_look; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont capFont() const;

    QString m_text;
    Look m_look;
};

// A shortcut as a row of keycaps, 3 points apart: one cap per modifier and
// one for the key (`GuideBrowsing::keyChips`), each at 11 points, at least 20
// points square, with 4 points of side space when its text is longer than
// one character.
class KeyChips : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 3;
    static constexpr qreal fontSize = 11;
    static constexpr int minimumSide = 20;
    static constexpr int wideInset = 4;

    explicit KeyChips(const QString& keys, QWidget* parent = nullptr);

    QList<KeyCap*> caps() const;
};
