#pragma once

#include "records/ButtonKind.h"
#include "support/ColorToken.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

// One button of an in-window dialog. Callers list the cancel button first
// ("Cancel", secondary, `isCancel`) and the affirmative action last.
struct DialogButton {
    QString title;
    ButtonKind kind = ButtonKind::secondary;
    // Answers Escape and clicks outside the card.
    bool isCancel = false;

    bool operator==(const DialogButton&) const = default;
};

// One pending dialog, held by its window (`WindowState::dialog`) and by the
// view that shows it. Shared by reference (`std::shared_ptr<DialogRequest>`).
struct DialogRequest {
    // The optional one-line text field: its placeholder and initial text.
    struct Field {
        QString placeholder;
        QString text;
        // The typing is hidden (a password).
        bool isSecret = false;
    };

    const QUuid id = QUuid::createUuid();
    QString symbol;
    Tint tint;
    QString title;
    std::optional<QString> message;
    std::optional<Field> field;
    // In display order; at least one.
    QList<DialogButton> buttons;
    // Delivers the answer (button index, field text); cleared after its first use.
    std::function<void(int, const QString&)> resolve;

    // Answers with button `index` and `text` unless an answer was given already.
    void answer(int index, const QString& text)
    {
        if (auto deliver = std::exchange(resolve, nullptr))
            deliver(index, text);
    }

    // The first button that answers Escape and clicks outside; none when none does.
    std::optional<int> cancelIndex() const
    {
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i].isCancel)
                return i;
        return std::nullopt;
    }
};
