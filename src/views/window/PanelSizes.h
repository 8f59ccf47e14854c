#pragma once

#include <QObject>

// The preview panel's width and the terminal panel's height, stored in the
// user defaults ("previewWidth", default 460; "terminalHeight", default 260)
// and shared by every window: a change in one window shows in all. Main thread.
class PanelSizes : public QObject {
    Q_OBJECT
public:
    static PanelSizes& shared();

    static const QString previewWidthKey;
    static const QString terminalHeightKey;
    static constexpr double defaultPreviewWidth = 460;
    static constexpr double defaultTerminalHeight = 260;

    double previewWidth() const;
    void setPreviewWidth(double width);
    double terminalHeight() const;
    void setTerminalHeight(double height);

signals:
    void changed();

private:
    using QObject::QObject;
};
