#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

// The "New Tag" question in the front window (`Dialogs::ask`), which
// `FinderTags::addNewTag` asks through the asker installed at start-up.
namespace NewTagDialog {

// The field's text when the user chose "Add Tag"; nothing for "Cancel" or without a window.
QCoro::Task<std::optional<QString>> ask(QString message);

} // namespace NewTagDialog
