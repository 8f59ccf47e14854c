#pragma once

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

// Box layouts flush with their widget's edges (no margins), their items
// `spacing` apart; set on `parent` when one is given.
namespace Layouts {

QVBoxLayout* column(QWidget* parent = nullptr, int spacing = 0);
QHBoxLayout* row(QWidget* parent = nullptr, int spacing = 0);

} // namespace Layouts
