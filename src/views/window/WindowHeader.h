#pragma once

#include <QList>
#include <QRect>
#include <QUuid>
#include <QWidget>

class WindowState;

// The window's header row: tab pills, navigation and toggle buttons. Not
// built yet: for now the tabs' folder names in a row (the selected one in the
// text colour, the others in the secondary colour), a click selecting a tab.
class WindowHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int headerHeight = 44;

    explicit WindowHeader(WindowState& window, QWidget* parent = nullptr);

    // Where each tab's name is drawn, in tab order.
    QList<QPair<QUuid, QRect>> tabRects() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    WindowState& m_window;
};
