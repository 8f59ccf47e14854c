#include "app/ScaffoldWindow.h"
#include "model/Dialogs.h"
#include "model/NewTagDialog.h"
#include "services/FinderTags.h"
#include "services/properties/FileProperties.h"
#include "services/themes/ThemeStore.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tollin"));
    QApplication::setOrganizationName(QStringLiteral("Tollin"));

    // Themes load and the chosen one applies before the first window is built.
    ThemeStore::shared();

    // Failed property edits show in the front window's message dialog.
    FileProperties::setFailureDialog([](const QString& title, const QString& message, const QString& symbol) {
        Dialogs::tell(title, message, symbol);
    });

    // "New Tag…" asks for the name in the front window.
    FinderTags::setNameAsker(&NewTagDialog::ask);

    ScaffoldWindow window;
    window.show();
    return QApplication::exec();
}
