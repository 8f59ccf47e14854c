#pragma once

#include "views/controls/buttons/HoverWidget.h"

#include <functional>
#include <optional>

class Spinner;

// One line of the space breakdown, 32 points high: a symbol, the name in a
// 240-point column, a bar of the line's share (or a spinner while the size
// is not known yet), and the size in a 70-point column. A line with an
// action lights up under the pointer and runs it when clicked.
class BreakdownLine : public HoverWidget {
    Q_OBJECT
public:
    static constexpr int lineHeight = 32;
    static constexpr int nameWidth = 240;
    static constexpr int sizeWidth = 70;

    BreakdownLine(QString symbol, QString name, std::optional<qint64> bytes, std::optional<double> fraction,
                  std::function<void()> action, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    const std::optional<qint64>& bytes() const { return m_bytes; }
    const std::optional<double>& fraction() const { return m_fraction; }
    bool hasAction() const { return bool(m_action); }
    bool showsSpinner() const;
    // The size column's text; empty without bytes.
    QString sizeText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect barColumn() const;

    QString m_symbol;
    QString m_name;
    std::optional<qint64> m_bytes;
    std::optional<double> m_fraction;
    std::function<void()> m_action;
    Spinner* m_spinner = nullptr;
    bool m_pressed = false;
};
