#pragma once

#include "views/controls/fields/NameField.h"

// The in-place name field of a sidebar row: opens with the current name,
// takes the keyboard focus when shown, and reports once how editing ended:
// Return or losing the focus commits the text as typed (possibly empty),
// Escape cancels (nothing). After that it is inert until its row removes it.
// 24 points tall, drawn as every name field.
class InlineNameField : public NameField {
    Q_OBJECT
public:
    static constexpr int fieldHeight = 24;

    InlineNameField(const QString& text, Done onDone, QWidget* parent = nullptr);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
