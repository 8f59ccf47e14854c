#pragma once

#include "services/images/ImageTools.h"

#include <QList>
#include <QSet>
#include <QString>
#include <expected>
#include <utility>

// An image set holds one picture at several screen scales: base.ext (1),
// base@2x.ext (2), base@3x.ext (3). From a bitmap at a high scale these make
// the scaled-down copies of every lower scale; from a vector document (PDF,
// SVG) PNGs at scales 1, 2 and 3. Stateless; any thread.
namespace ImageSets {

// One planned file.
struct Output {
    int scale = 1;
    QString url;

    bool operator==(const Output&) const = default;
};

// A finished output: its hidden temporary file and where it is to go.
using Pair = std::pair<QString, QString>;

// The lowercase extensions of vector sources: pdf and svg.
const QSet<QString>& vectorExtensions();

// The files the picture would give, in the order they are made; empty for a
// bitmap that is already @1x. Reads no file.
QList<Output> plan(const QString& url);

// Writes every planned file to a hidden temporary file beside its
// destination and returns the pairs in plan order. Never touches the source
// or a destination; a failure removes what it wrote.
std::expected<QList<Pair>, ImageTools::Failure> make(const QString& url);

// The largest side, in pixels, a vector document is drawn at.
inline constexpr int largestVectorSide = 16384;

} // namespace ImageSets
