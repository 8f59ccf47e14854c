#pragma once

#include <QList>
#include <QRectF>

// The squarified treemap layout: weights become rectangles that tile a given
// rectangle, each with an area proportional to its weight and an aspect ratio
// close to 1. Items are taken strictly in the given order; rows are laid along
// the shorter side of the space that is left. Pure; any thread.
namespace Treemap {

// One rectangle per weight, in the order of the weights. The rectangle given is
// read in standardized form (a negative width or height flipped). A total that
// is not positive, or an empty rectangle, yields (0, 0, 0, 0) for every weight.
QList<QRectF> layout(const QList<double>& weights, const QRectF& in);

} // namespace Treemap
