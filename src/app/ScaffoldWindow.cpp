#include "app/ScaffoldWindow.h"

ScaffoldWindow::ScaffoldWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Tollin"));
    resize(1100, 700);
}
