#pragma once

#include <QObject>

// The preview panel's width and the terminal panel's height, the declared
// settings `WindowState::stored().previewWidth` ("previewWidth", default 460)
// and `terminalHeight` ("terminalHeight", default 260), shared by every
// window: a change in one window, or through the settings, shows in all.
// Main thread.
class PanelSizes : public QObject {
    Q_OBJECT
public:
    static PanelSizes& shared();

    double previewWidth() const;
    void setPreviewWidth(double width);
    double terminalHeight() const;
    void setTerminalHeight(double height);

signals:
    void changed();

private:
    PanelSizes();
};
