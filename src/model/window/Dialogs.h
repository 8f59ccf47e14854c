#pragma once

#include "model/window/DialogRequest.h"

#include <QCoroTask>

// The program's questions and messages, shown as a card inside the front
// window (`Windows::front()`). A window shows one dialog at a time; later
// askers for it wait their turn in order. Main thread only.
namespace Dialogs {

struct Answer {
    // An index into the buttons asked with.
    int button = 0;
    // The field's text when answered; empty without a field.
    QString text;

    bool operator==(const Answer&) const = default;
};

// Shows the dialog in the front window once no other dialog shows there and
// returns the user's answer. Without a window, and when the window closes
// before an answer, the answer is button 0 with the field's initial text
// (empty without a field). Hold the task in a named local before awaiting it.
QCoro::Task<Answer> ask(QString title, std::optional<QString> message, QString symbol, Tint tint,
                        std::optional<DialogRequest::Field> field, QList<DialogButton> buttons);

// A message with one "OK" button, in its turn; returns at once. Dropped when no window exists.
void tell(const QString& title, const std::optional<QString>& message, const QString& symbol);

// The tint of `tell` dialogs.
Tint messageTint();

} // namespace Dialogs
