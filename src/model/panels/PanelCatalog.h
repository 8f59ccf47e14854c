#pragma once

#include "model/panels/PanelPlacement.h"
#include "model/panels/PanelRequest.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <optional>

class QWidget;
class WindowFocus;
class WindowState;

// One row of the panel catalog: a panel or sheet a window can show.
struct PanelRow {
    QString id;
    QString title;
    PanelPlacement placement = PanelPlacement::coversPanes;
    // The command that opens it (an id of the command catalog); empty when
    // it opens only from other views.
    QString command;
    // Whether a request can be shown (the comparison needs exactly two
    // items); null: every request.
    bool (*shows)(const PanelRequest& request) = nullptr;
    // What a shown view is told apart by: when it changes the view is built
    // again from scratch; null: a view stays while its panel is open.
    QVariant (*identity)(const PanelRequest& request) = nullptr;
    // What the window asks of the row now, for a row that keeps its own
    // state in the window rather than the window's slot (the palette, the
    // dialog, the preview, the terminal); null: the slot, while it holds
    // this row.
    std::optional<PanelRequest> (*request)(const QString& id, const WindowState& window) = nullptr;
};

// Every panel and sheet of a window, in the order they lie on each other
// (a later row above an earlier one). A window keeps one open panel of the
// rows in its slot (`WindowState::panel`); the palette and the in-window
// dialog keep their own models and the preview its flags, but they are rows
// here too, so that the window builds every view through the catalog.
// Each feature declares its row, and its id as a constant of this namespace,
// in its own model folder (`PanelCatalog::review` in model/review); the
// program's one list (`AppRegistry`, src/app) adds the rows in their order.
// Views install the factory of their row; the model never knows a view.
// Main thread only.
namespace PanelCatalog {

// Adds rows above those added before; a row whose id is listed already is
// left out, so adding the same rows again changes nothing.
void addRows(std::initializer_list<PanelRow> rows);

// Every row, bottom to top.
const QList<PanelRow>& rows();
// The row with this id; null for none.
const PanelRow* row(const QString& id);
// The rows at one placement, bottom to top.
QList<PanelRow> rows(PanelPlacement placement);

// What a window shows of a row now is `PanelCatalog::request`, beside the
// window model (model/window/PanelCatalogRequest.h).
// The identity of the view shown for `request` (see `PanelRow::identity`).
QVariant identity(const PanelRequest& request);

// Builds a row's view as a child of `parent`.
using Factory = std::function<QWidget*(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent)>;
// Installs the view of a row (the program's list, `AppPanelViews`, calls it
// once for each row).
void setFactory(const QString& id, Factory factory);
// The installed factory, else null: the view is not built yet.
Factory factory(const QString& id);

} // namespace PanelCatalog
