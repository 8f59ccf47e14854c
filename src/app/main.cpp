#include "app/ScaffoldWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tollin"));
    QApplication::setOrganizationName(QStringLiteral("Tollin"));

    ScaffoldWindow window;
    window.show();
    return QApplication::exec();
}
