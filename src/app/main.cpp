#include "app/ScaffoldWindow.h"
#include "services/themes/ThemeStore.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tollin"));
    QApplication::setOrganizationName(QStringLiteral("Tollin"));

    // Themes load and the chosen one applies before the first window is built.
    ThemeStore::shared();

    ScaffoldWindow window;
    window.show();
    return QApplication::exec();
}
