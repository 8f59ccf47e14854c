#pragma once

// Which optional columns of the list show, from the list's width; the column
// header and every row take the same value, so titles and cells agree.
struct ListColumns {
    static constexpr double modifiedWidth = 520;
    static constexpr double sizeWidth = 300;

    bool showsModified = true;
    bool showsSize = true;

    static ListColumns forWidth(double width) { return {width >= modifiedWidth, width >= sizeWidth}; }

    bool operator==(const ListColumns&) const = default;
};
