#pragma once

#include "views/controls/style/CardShadow.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

// The card around a popover's content: the elevated colour in a shape of
// radius 10 with a strong 1-point border and a soft shadow, inside a
// transparent margin of 18 that leaves room for the shadow. The content
// keeps its own size; the chrome is exactly that plus the margins.
class PopupChrome : public QWidget {
    Q_OBJECT
public:
    static constexpr int margin = 18;
    static constexpr qreal radius = 10;
    static constexpr qreal shadowOpacity = 0.22;
    static constexpr qreal shadowBlur = 14;
    static constexpr qreal shadowOffset = 6;

    explicit PopupChrome(QWidget* content = nullptr, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    // Replaces the content; the chrome owns it and deletes the one before.
    void setContent(QWidget* content);

    // The visible card inside the margins.
    QRect cardRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_content;
    CardShadow m_shadow{radius, shadowOpacity, shadowBlur, shadowOffset};
};
