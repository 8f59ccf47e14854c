#pragma once

#include "support/ColorToken.h"
#include "support/RGBA.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// The resolved colours of one appearance: a colour per token (a token may be
// missing) and the 16 terminal colours in ANSI order, or none.
struct Palette {
    QMap<ColorToken, RGBA> colors;
    QList<RGBA> ansi;

    bool operator==(const Palette&) const = default;
};

// A theme after inheritance, merging and derivation: what views draw with.
struct ResolvedTheme {
    QString name;
    std::optional<QString> appearance;
    Palette light;
    Palette dark;
    double rowHeight = 30;
    double radius = 6;
    double fontSize = 13;

    bool operator==(const ResolvedTheme&) const = default;

    // Used when nothing resolves: the base theme's name, no colours at all.
    static ResolvedTheme fallback() { return {QStringLiteral("Tollin"), std::nullopt, {}, {}, 30, 6, 13}; }
};
