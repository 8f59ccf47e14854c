/*
 * Makes a text field that passes its text to a callback on the first submit only.
 */
#include "views/filelist/RenameFieldSeam.h"

#include "views/controls/TollinField.h"

namespace RenameFieldSeam {

QWidget* make(const QString& name, std::function<void(std::optional<QString>)> onDone, QWidget* parent)
{
    auto* field = new TollinField(QString(), name, Qt::AlignLeading, {}, true, parent);
    // Shared by the handler's copies, so a later submit finds it set and returns.
    auto reported = std::make_shared<bool>(false);
    QObject::connect(field, &TollinField::submitted, field, [field, onDone, reported] {
        if (*reported || !onDone)
            return;
        *reported = true;
        onDone(field->text());
    });
    return field;
}

} // namespace RenameFieldSeam
