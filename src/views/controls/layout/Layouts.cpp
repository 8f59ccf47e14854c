/*
 * Builds both kinds of box layout through one template, so they share the same setup.
 */
#include "views/controls/layout/Layouts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

template<typename Box>
Box* flush(QWidget* parent, int spacing)
{
    auto* box = new Box(parent);
    // A new layout otherwise takes its margins from the widget's style.
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    return box;
}

} // namespace

namespace Layouts {

QVBoxLayout* column(QWidget* parent, int spacing)
{
    return flush<QVBoxLayout>(parent, spacing);
}

QHBoxLayout* row(QWidget* parent, int spacing)
{
    return flush<QHBoxLayout>(parent, spacing);
}

} // namespace Layouts
