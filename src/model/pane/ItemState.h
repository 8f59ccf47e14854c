#pragma once

// How one item view of a pane draws its item: selected, in the pane that
// holds the keyboard, being renamed.
struct ItemState {
    bool isSelected = false;
    bool isFocused = false;
    bool isRenaming = false;
    bool operator==(const ItemState&) const = default;
};
