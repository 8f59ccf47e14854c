#include "model/window/NewTagDialog.h"

#include "model/window/Dialogs.h"

namespace NewTagDialog {

QCoro::Task<std::optional<QString>> ask(QString message)
{
    const QList<DialogButton> buttons{
        {QStringLiteral("Cancel"), ButtonKind::secondary, true},
        {QStringLiteral("Add Tag"), ButtonKind::primary, false},
    };
    auto asking = Dialogs::ask(QStringLiteral("New Tag"), message, QStringLiteral("tag"), Tint::ofToken(ColorToken::accent),
                               DialogRequest::Field{QStringLiteral("Tag name"), QString()}, buttons);
    const Dialogs::Answer answer = co_await asking;
    if (answer.button != 1)
        co_return std::nullopt;
    co_return answer.text;
}

} // namespace NewTagDialog
