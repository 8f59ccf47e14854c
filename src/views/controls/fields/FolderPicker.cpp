/*
 * Hands a request for folders to an installed replacement if there is one, and otherwise runs Qt's
 * file dialog and waits for its answer. The replacement sits in one slot shared by the whole
 * process, so setting it changes later requests from any caller.
 */
#include "views/controls/fields/FolderPicker.h"

#include "support/Paths.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>

namespace FolderPicker {
namespace {

// A function-local static is built on first use; returning it by reference lets setChooser()
// assign into it.
Chooser& installedChooser()
{
    static Chooser chooser;
    return chooser;
}

QStringList chooseInDialog(QWidget* parent, const QString& prompt)
{
    QFileDialog dialog(parent);
    // Qt's own dialog: the desktop's dialogs choose a single folder at most.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setLabelText(QFileDialog::Accept, prompt);
    dialog.setDirectory(QDir::homePath());
    // Its lists select one entry unless told otherwise.
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>(QStringLiteral("listView")))
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The dialog's detail view is a separate tree, so it needs the same mode as the list.
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>(QStringLiteral("treeView")))
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QStringList folders;
    for (const QString& path : dialog.selectedFiles())
        folders.append(Paths::normalized(path));
    return folders;
}

} // namespace

QStringList choose(QWidget* parent, const QString& prompt)
{
    // An empty std::function tests as false, which leads on to the dialog.
    if (const Chooser& chooser = installedChooser())
        return chooser(parent, prompt);
    return chooseInDialog(parent, prompt);
}

void setChooser(Chooser chooser)
{
    installedChooser() = std::move(chooser);
}

} // namespace FolderPicker
