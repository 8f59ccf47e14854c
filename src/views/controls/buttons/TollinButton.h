#pragma once

#include "views/controls/buttons/TollinButtonStyle.h"

#include <QAbstractButton>

// A push button drawn in one `TollinButtonStyle::Kind`: its label centred,
// the whole rectangle clickable, the fill dimmed while pressed.
class TollinButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TollinButton(const QString& text, TollinButtonStyle::Kind kind = TollinButtonStyle::Kind::secondary,
                          QWidget* parent = nullptr);

    TollinButtonStyle::Kind kind() const { return m_style.kind; }
    void setKind(TollinButtonStyle::Kind kind);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    TollinButtonStyle m_style;
};
