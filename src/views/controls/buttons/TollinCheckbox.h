#pragma once

#include <QAbstractButton>

// An on/off toggle drawn as a checkbox mark followed by its label in the
// theme's text size, 6 apart; a click anywhere on the row flips it. Read as
// "On" or "Off".
class TollinCheckbox : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int spacing = 6;

    explicit TollinCheckbox(const QString& label, bool isOn = false, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};
