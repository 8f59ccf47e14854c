#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Builds the inline rename field of a tile or row: it starts from `name` and
// reports the edited text, or none when editing is abandoned, once through
// `onDone`.
namespace RenameFieldSeam {

QWidget* make(const QString& name, std::function<void(std::optional<QString>)> onDone, QWidget* parent);

} // namespace RenameFieldSeam
