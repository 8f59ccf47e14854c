#pragma once

// The four looks of the program's push buttons, in this order. A plain value
// so that models can say how a button they ask for should look.
enum class ButtonKind {
    primary,
    secondary,
    destructive,
    chip,
};
