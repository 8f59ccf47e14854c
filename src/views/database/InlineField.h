#pragma once

#include "views/controls/fields/NameField.h"

// The one-line field a text or number cell of the table turns into while it
// is edited: it starts from the cell's text, takes the keyboard on the next
// turn of the event loop, and reports once: the text on Return or when the
// keyboard leaves it, none on Escape. It neither trims nor checks the text.
class InlineField : public NameField {
    Q_OBJECT
public:
    InlineField(const QString& initial, bool isNumber, Done onDone, QWidget* parent = nullptr);

    bool isNumber() const { return m_isNumber; }

protected:
    void showEvent(QShowEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isNumber;
    bool m_focusAsked = false;
};
