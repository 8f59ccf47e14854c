#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QRectF>
#include <QSize>

class QPainter;

// The look of push buttons inside panels, primary or not: the label in the
// theme's text size, 12 of inset, at least 28 high, in a shape of radius 7;
// the whole button at 0.4 opacity when disabled, else 0.8 while pressed.
struct PanelButtonStyle {
    static constexpr int inset = 12;
    static constexpr int minimumHeight = 28;
    static constexpr qreal radius = 7;
    static constexpr qreal disabledOpacity = 0.4;
    static constexpr qreal pressedOpacity = 0.8;

    bool isPrimary = false;
    // A symbol drawn before the label; empty for none.
    QString symbol;

    QSize sizeFor(const QString& label) const;
    void paint(QPainter& painter, const QRectF& rect, const QString& label, bool pressed, bool enabled) const;
};

// A push button in the panel look.
class PanelButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PanelButton(const QString& text, bool isPrimary = false, QWidget* parent = nullptr);

    bool isPrimary() const { return m_style.isPrimary; }
    // Shows a symbol before the title.
    void setSymbol(const QString& symbol);
    const QString& symbol() const { return m_style.symbol; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    PanelButtonStyle m_style;
};
