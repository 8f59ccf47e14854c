/*
 * Turns a folder's subfolder list into a menu and runs it modally at the pointer. A triggered
 * entry reports the full path stored in its action, because its text holds just the last
 * component.
 */
#include "views/header/FolderMenu.h"

#include "services/folders/SubfolderList.h"
#include "support/Paths.h"
#include "views/controls/menus/MenuSymbol.h"

#include <QCursor>
#include <QMenu>

QMenu* FolderMenu::build(const QString& folder, OnSelect onSelect)
{
    auto* menu = new QMenu;
    const QStringList subfolders = SubfolderList::subfolders(folder, false);
    if (subfolders.isEmpty()) {
        QAction* none = menu->addAction(QStringLiteral("No folders"));
        none->setEnabled(false);
        return menu;
    }
    const QIcon icon = MenuSymbol::icon(QStringLiteral("folder"));
    // Of 450 subfolders the first 300 get entries; the rest are left out without a note.
    for (qsizetype i = 0; i < subfolders.size() && i < maxItems; ++i) {
        QAction* action = menu->addAction(icon, MenuSymbol::title(Paths::fileName(subfolders[i])));
        action->setData(subfolders[i]);
        QObject::connect(action, &QAction::triggered, menu, [action, onSelect] {
            const QVariant data = action->data();
            if (data.typeId() == QMetaType::QString && onSelect)
                onSelect(data.toString());
        });
    }
    return menu;
}

void FolderMenu::show(const QString& folder, OnSelect onSelect)
{
    QMenu* menu = build(folder, std::move(onSelect));
    menu->exec(QCursor::pos());
    // The menu was built without a parent, so nothing else would delete it.
    delete menu;
}
