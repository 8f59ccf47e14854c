#pragma once

#include "platform/media/FontFile.h"

#include <QList>
#include <QString>
#include <optional>

// One face of a font file, as the font viewer shows it. A plain value: safe
// to hand from a background thread to the main thread.
struct FontFace {
    int id = 0;                   // position in the file, from 0
    FontDescriptor descriptor;    // the file and face index, to draw samples from
    QString family;               // never empty: the file's name when the font names none
    QString style;                // "Regular" when the font names none
    QString postScriptName;
    qint64 glyphs = 0;
    std::optional<QString> version;    // without "Version "
    std::optional<QString> designer;   // else the manufacturer
    bool isVariable = false;
    double ascent = 0.8;   // the line above and below the baseline, in ems
    double descent = 0.2;

    bool operator==(const FontFace&) const = default;

    // Every face of the file in its own order; empty when it holds no font.
    // Reads the file; needs no particular thread and changes nothing.
    static QList<FontFace> load(const QString& path);
    // The same from the file's bytes, already read (`path` is still the file
    // the faces name).
    static QList<FontFace> load(const QString& path, const QByteArray& bytes);
};
