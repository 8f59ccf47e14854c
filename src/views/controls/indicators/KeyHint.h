#pragma once

#include <QWidget>

class QPainter;

// A small capsule showing a key or shortcut as given: the text in 11 points,
// medium, secondary colour, 5 of inset left and right, never smaller than
// 18 by 18, on the hover colour with a 1-point border, radius 4.
class KeyHint : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumSide = 18;
    static constexpr int inset = 5;
    static constexpr qreal radius = 4;
    static constexpr qreal fontSize = 11;

    explicit KeyHint(QString text, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);

    // The size of a key hint showing `text`, and its drawing in `bounds`
    // (for views that paint hints themselves, such as list rows).
    static QSize size(const QString& text);
    static void paint(QPainter& painter, const QRectF& bounds, const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
