#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Asks the user for folders in a modal file dialog that chooses folders,
// not files, several at once, with `prompt` on its confirm button. The
// chosen folders come back in the dialog's order; Cancel gives none. Tests
// install a chooser of their own instead of the dialog. Main thread.
namespace FolderPicker {

using Chooser = std::function<QStringList(QWidget* parent, const QString& prompt)>;

QStringList choose(QWidget* parent, const QString& prompt);

// Replaces the dialog (tests); an empty chooser brings the dialog back.
void setChooser(Chooser chooser);

} // namespace FolderPicker
