#pragma once

#include <QObject>
#include <QPalette>

// The application palette in the active theme's colours, so what Qt's style
// draws itself (scroll bars, menus and their icons' backgrounds, tool tips,
// stock dialogs) follows the theme and the appearance as the program's own
// views do. While one lives, the palette is set now and again after every
// theme or appearance change; destroying it gives the desktop's palette back.
// Main thread.
class ThemePalette : public QObject {
    Q_OBJECT
public:
    explicit ThemePalette(QObject* parent = nullptr);
    ~ThemePalette() override;

    // The active theme's palette in the light or the dark appearance.
    static QPalette palette(bool dark);

private:
    void apply();
};
