#pragma once

#include <QWidget>

// A small turning arc: something is being read (the folder, archive and
// font viewers while their first read runs).
class SmallSpinner final : public QWidget {
    Q_OBJECT
public:
    explicit SmallSpinner(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_angle = 0;
};
