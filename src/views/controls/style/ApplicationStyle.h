#pragma once

#include <QProxyStyle>

// The application's style: the desktop's own, with the few standard icons the
// window shows drawn from our symbols. Qt's own icons for them are image files
// whose first read loads every image format plug-in, at start-up.
class ApplicationStyle : public QProxyStyle {
public:
    // Wraps the style the application has now.
    ApplicationStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
