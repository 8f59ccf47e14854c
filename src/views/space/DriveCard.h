#pragma once

#include "services/space/Drive.h"
#include "views/controls/buttons/HoverWidget.h"

#include <functional>

class GhostButton;
class UsageBar;

// One drive on the drives page: its symbol, name and kind ("Startup disk",
// "Network", the file-system type), and when it reports a capacity a bar of
// how full it is with "… free of …". A click opens the drive; a drive that
// can be ejected carries an Eject button.
class DriveCard : public HoverWidget {
    Q_OBJECT
public:
    DriveCard(Drive drive, std::function<void()> open, std::function<void()> eject, QWidget* parent = nullptr);

    const Drive& drive() const { return m_drive; }
    void setDrive(const Drive& drive);

    // "Startup disk · ext4".
    static QString detail(const Drive& drive);
    // "245.1 GB free of 500 GB"; empty without a capacity.
    static QString freeText(const Drive& drive);
    // The bar's fraction: used over total (0 without a capacity).
    static double fraction(const Drive& drive);

    GhostButton* ejectButton() const { return m_eject; }
    UsageBar* bar() const { return m_bar; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    int topRowHeight() const;

    Drive m_drive;
    std::function<void()> m_open;
    GhostButton* m_eject;
    UsageBar* m_bar;
    bool m_pressed = false;
};
