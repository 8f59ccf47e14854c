#pragma once

#include <QFont>
#include <QRectF>
#include <QWidget>

class QPainter;

// One select or list option as a coloured capsule: its text on one line in a
// medium font two points under the theme's size, in the text colour, 6 in
// from each side, on the palette fill of its colour index (light or dark by
// the appearance), 17 high, radius 4. No action.
class OptionChip : public QWidget {
    Q_OBJECT
public:
    static constexpr int chipHeight = 17;
    static constexpr int inset = 6;
    static constexpr qreal radius = 4;

    OptionChip(QString text, qint64 index, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    qint64 index() const { return m_index; }
    void set(const QString& text, qint64 index);

    static QFont font();
    // The chip's width for `text`.
    static qreal width(const QString& text);
    // Draws the chip in `rect` (its height is the chip's).
    static void paint(QPainter& painter, const QRectF& rect, const QString& text, qint64 index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    qint64 m_index;
};
