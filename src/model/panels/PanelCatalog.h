#pragma once

#include "model/panels/PanelPlacement.h"
#include "model/panels/PanelRequest.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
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
};

// Every panel and sheet of a window, in the order they lie on each other
// (a later row above an earlier one). A window keeps one open panel of the
// rows in its slot (`WindowState::panel`); the palette and the in-window
// dialog keep their own models and the preview its flags, but they are rows
// here too, so that the window builds every view through the catalog. Views
// register the factory of their row; the model never knows a view.
// Main thread only.
namespace PanelCatalog {

// The ids of the rows.
inline const QString palette = QStringLiteral("palette");
inline const QString info = QStringLiteral("info");
inline const QString batchRename = QStringLiteral("batchRename");
inline const QString connect = QStringLiteral("connect");
inline const QString review = QStringLiteral("review");
inline const QString cleanUp = QStringLiteral("cleanUp");
inline const QString space = QStringLiteral("space");
inline const QString duplicates = QStringLiteral("duplicates");
inline const QString findInFiles = QStringLiteral("findInFiles");
inline const QString compare = QStringLiteral("compare");
inline const QString welcome = QStringLiteral("welcome");
inline const QString about = QStringLiteral("about");
inline const QString customize = QStringLiteral("customize");
inline const QString dialog = QStringLiteral("dialog");
inline const QString preview = QStringLiteral("preview");
inline const QString terminal = QStringLiteral("terminal");

// Every row, bottom to top.
const QList<PanelRow>& rows();
// The row with this id; null for none.
const PanelRow* row(const QString& id);
// The rows at one placement, bottom to top.
QList<PanelRow> rows(PanelPlacement placement);

// What the window asks of the row `id` now: its slot for the panels it
// keeps there (when the row shows the request), the palette while it is
// open, the dialog while one is set, the preview while it shows, the
// terminal while the active tab shows one of its sessions; else none.
std::optional<PanelRequest> request(const QString& id, const WindowState& window);
// The identity of the view shown for `request` (see `PanelRow::identity`).
QVariant identity(const PanelRequest& request);

// Builds a row's view as a child of `parent`.
using Factory = std::function<QWidget*(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent)>;
// Installs the view of a row (views call it once for each row they bring).
void setFactory(const QString& id, Factory factory);
// The installed factory, else null: the view is not built yet.
Factory factory(const QString& id);

} // namespace PanelCatalog
