#pragma once

#include "views/controls/buttons/HoverButton.h"

#include <QColor>
#include <functional>

// One colour of an option menu: a 16-point swatch (radius 4, outlined in the
// border colour), the colour's name, and a check mark when it is the
// option's colour; the hover colour behind it while the pointer is over it.
class ColorRow : public HoverButton {
    Q_OBJECT
public:
    static constexpr int rowHeight = 26;
    static constexpr int swatchSide = 16;

    ColorRow(QString name, QColor swatch, bool isChecked, std::function<void()> action, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    bool isChecked() const { return m_isChecked; }
    void setChecked(bool checked);
    void setSwatch(const QColor& swatch);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QColor m_swatch;
    bool m_isChecked;
};
