/*
 * Translates dotted symbol names into the paths of compiled-in SVG files. One constant hash, built
 * on first use, holds the whole mapping; `resourcePath` looks a single name up in it and wraps the
 * file name found there in the resource folder and suffix, while `names` lists the keys. Nothing
 * changes the hash after it is built, so both can be called from several threads without a lock.
 * Adding a symbol means adding a row to the hash and having an SVG of that name among the
 * resources.
 */
#include "support/Symbols.h"

#include <QHash>

namespace Symbols {
namespace {

// Holds the hash in a function-local static, so it is built by the first lookup and not at program
// start. C++ guarantees that this happens once even when several threads arrive together; the
// later ones wait until the hash is complete.
const QHash<QString, QString>& table()
{
    // Each row pairs the name callers use with the bare file name, without folder or ".svg", since
    // `resourcePath` adds both. A cut such as "-fill", "-bold" or "-light" belongs to the file
    // name: "xmark" gives "x-bold", while "xmark.rectangle" gives the plain "x-square". Several
    // names may share a file, as "tray" and "tray.2" do with "tray-light". The groups serve the
    // reader alone, and a name may stand in more than one, like "folder" or "sidebar.left". The
    // hash keeps one value per key, so rows that repeat a name must agree on the file; change them
    // together.
    static const QHash<QString, QString> files{
        // Space used and the drives page
        {QStringLiteral("chart.pie"), QStringLiteral("chart-pie-slice")},
        {QStringLiteral("chart.bar.xaxis"), QStringLiteral("chart-bar")},
        {QStringLiteral("gearshape.2"), QStringLiteral("gear-fine")},
        {QStringLiteral("arrow.uturn.right"), QStringLiteral("arrow-bend-up-right")},
        // File categories
        {QStringLiteral("folder.fill"), QStringLiteral("folder-fill")},
        {QStringLiteral("app"), QStringLiteral("app-window")},
        {QStringLiteral("shippingbox"), QStringLiteral("package")},
        {QStringLiteral("photo"), QStringLiteral("image")},
        {QStringLiteral("film"), QStringLiteral("film-strip")},
        {QStringLiteral("waveform"), QStringLiteral("waveform")},
        {QStringLiteral("doc.richtext"), QStringLiteral("article")},
        {QStringLiteral("archivebox"), QStringLiteral("archive")},
        {QStringLiteral("chevron.left.forwardslash.chevron.right"), QStringLiteral("code")},
        {QStringLiteral("curlybraces"), QStringLiteral("brackets-curly")},
        {QStringLiteral("doc.text"), QStringLiteral("file-text")},
        {QStringLiteral("externaldrive"), QStringLiteral("hard-drive")},
        {QStringLiteral("doc"), QStringLiteral("file")},
        // Entry states, dialogs and toasts
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("warning")},
        {QStringLiteral("icloud.and.arrow.down"), QStringLiteral("cloud-arrow-down")},
        {QStringLiteral("icloud.and.arrow.up"), QStringLiteral("cloud-arrow-up")},
        {QStringLiteral("questionmark.folder"), QStringLiteral("folder-dashed")},
        {QStringLiteral("link.badge.plus"), QStringLiteral("link")},
        // The terminal panel and outside applications
        {QStringLiteral("arrow.down.to.line"), QStringLiteral("arrow-down")},
        {QStringLiteral("macwindow.badge.plus"), QStringLiteral("app-window")},
        {QStringLiteral("trash"), QStringLiteral("trash")},
        {QStringLiteral("tag"), QStringLiteral("tag")},
        {QStringLiteral("plus"), QStringLiteral("plus")},
        {QStringLiteral("hourglass"), QStringLiteral("hourglass")},
        {QStringLiteral("arrow.triangle.merge"), QStringLiteral("git-merge")},
        {QStringLiteral("xmark.octagon"), QStringLiteral("x-circle")},
        // The git review panel
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("warning-fill")},
        {QStringLiteral("arrow.left.circle"), QStringLiteral("arrow-circle-left")},
        {QStringLiteral("arrow.right.circle"), QStringLiteral("arrow-circle-right")},
        {QStringLiteral("checkmark.square"), QStringLiteral("check-square")},
        // Sidebar
        {QStringLiteral("eject"), QStringLiteral("eject")},
        {QStringLiteral("pencil"), QStringLiteral("pencil-simple")},
        {QStringLiteral("pencil.and.list.clipboard"), QStringLiteral("note-pencil")},
        {QStringLiteral("star"), QStringLiteral("star")},
        {QStringLiteral("star.slash"), QStringLiteral("star-half")},
        {QStringLiteral("eye.slash"), QStringLiteral("eye-slash")},
        {QStringLiteral("sidebar.left"), QStringLiteral("sidebar-simple")},
        {QStringLiteral("clock"), QStringLiteral("clock")},
        {QStringLiteral("clock.arrow.circlepath"), QStringLiteral("clock-counter-clockwise")},
        {QStringLiteral("desktopcomputer"), QStringLiteral("desktop")},
        {QStringLiteral("ellipsis"), QStringLiteral("dots-three")},
        {QStringLiteral("arrow.up"), QStringLiteral("arrow-up")},
        {QStringLiteral("arrow.down"), QStringLiteral("arrow-down")},
        {QStringLiteral("macwindow"), QStringLiteral("app-window")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("magnifying-glass")},
        {QStringLiteral("slider.horizontal.3"), QStringLiteral("sliders-horizontal")},
        {QStringLiteral("folder.badge.gearshape"), QStringLiteral("folders")},
        {QStringLiteral("plus.rectangle.on.folder"), QStringLiteral("folder-plus")},
        {QStringLiteral("plus.square.on.square"), QStringLiteral("plus-square")},
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("house"), QStringLiteral("house")},
        {QStringLiteral("menubar.dock.rectangle"), QStringLiteral("monitor")},
        {QStringLiteral("arrow.down.circle"), QStringLiteral("arrow-circle-down")},
        {QStringLiteral("music.note"), QStringLiteral("music-note")},
        {QStringLiteral("internaldrive"), QStringLiteral("hard-drives")},
        {QStringLiteral("xmark"), QStringLiteral("x-bold")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("x-circle-fill")},
        // Network servers
        {QStringLiteral("server.rack"), QStringLiteral("hard-drives")},
        {QStringLiteral("lock"), QStringLiteral("lock")},
        // The settings sheet
        {QStringLiteral("paintpalette"), QStringLiteral("palette")},
        {QStringLiteral("gearshape"), QStringLiteral("gear-six")},
        {QStringLiteral("graduationcap"), QStringLiteral("graduation-cap")},
        // Help and onboarding
        {QStringLiteral("hand.wave"), QStringLiteral("hand-waving")},
        {QStringLiteral("ladybug"), QStringLiteral("bug-beetle")},
        {QStringLiteral("envelope"), QStringLiteral("envelope-simple")},
        {QStringLiteral("play.fill"), QStringLiteral("play-fill")},
        {QStringLiteral("lock.shield"), QStringLiteral("shield-check")},
        {QStringLiteral("hand.point.up.left"), QStringLiteral("hand-pointing")},
        {QStringLiteral("keyboard"), QStringLiteral("keyboard")},
        {QStringLiteral("network"), QStringLiteral("globe")},
        {QStringLiteral("network.slash"), QStringLiteral("globe-x")},
        {QStringLiteral("repeat"), QStringLiteral("repeat")},
        {QStringLiteral("square.stack"), QStringLiteral("stack")},
        {QStringLiteral("contextualmenu.and.cursorarrow"), QStringLiteral("cursor-click")},
        {QStringLiteral("dock.rectangle"), QStringLiteral("monitor")},
        {QStringLiteral("arrow.uturn.right.square"), QStringLiteral("arrow-u-up-right")},
        {QStringLiteral("icloud"), QStringLiteral("cloud")},
        {QStringLiteral("minus.circle"), QStringLiteral("minus-circle")},
        {QStringLiteral("sun.max"), QStringLiteral("sun")},
        {QStringLiteral("moon"), QStringLiteral("moon")},
        {QStringLiteral("paintbrush.pointed"), QStringLiteral("paint-brush")},
        {QStringLiteral("paintpalette.fill"), QStringLiteral("palette-fill")},
        {QStringLiteral("arrow.up.forward"), QStringLiteral("arrow-up-right")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("check-circle-fill")},
        {QStringLiteral("rectangle.3.group"), QStringLiteral("layout")},
        {QStringLiteral("arrow.counterclockwise"), QStringLiteral("arrow-counter-clockwise")},
        // Get Info
        {QStringLiteral("square.stack.3d.up"), QStringLiteral("stack-light")},
        // Pictures
        {QStringLiteral("photo.on.rectangle"), QStringLiteral("image")},
        {QStringLiteral("arrow.down.right.and.arrow.up.left"), QStringLiteral("arrows-in-simple")},
        {QStringLiteral("sparkles"), QStringLiteral("sparkle")},
        {QStringLiteral("location.slash"), QStringLiteral("map-pin-slash")},
        {QStringLiteral("person.crop.rectangle"), QStringLiteral("user-square")},
        {QStringLiteral("text.viewfinder"), QStringLiteral("scan")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("copy")},
        {QStringLiteral("number"), QStringLiteral("hash")},
        {QStringLiteral("link"), QStringLiteral("link")},
        // Controls: menu chevrons, calendar steppers and check marks (bold cuts)
        {QStringLiteral("chevron.down"), QStringLiteral("caret-down-bold")},
        {QStringLiteral("chevron.up"), QStringLiteral("caret-up-bold")},
        {QStringLiteral("chevron.left"), QStringLiteral("caret-left-bold")},
        {QStringLiteral("chevron.right"), QStringLiteral("caret-right-bold")},
        {QStringLiteral("checkmark"), QStringLiteral("check-bold")},
        // Window header and tab pills
        {QStringLiteral("sidebar.left"), QStringLiteral("sidebar-simple")},
        {QStringLiteral("sidebar.right"), QStringLiteral("sidebar-simple-right")},
        {QStringLiteral("terminal"), QStringLiteral("terminal-window")},
        {QStringLiteral("rectangle.split.2x1"), QStringLiteral("square-split-horizontal")},
        {QStringLiteral("rectangle.split.1x2"), QStringLiteral("square-split-vertical")},
        {QStringLiteral("rectangle.split.2x2"), QStringLiteral("grid-four")},
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("magnifying-glass")},
        {QStringLiteral("clock.arrow.circlepath"), QStringLiteral("clock-counter-clockwise")},
        {QStringLiteral("camera.viewfinder"), QStringLiteral("scan")},
        {QStringLiteral("desktopcomputer"), QStringLiteral("desktop")},
        // Command palette
        {QStringLiteral("command"), QStringLiteral("command")},
        {QStringLiteral("arrow.turn.down.right"), QStringLiteral("arrow-elbow-down-right")},
        {QStringLiteral("arrow.triangle.branch"), QStringLiteral("git-branch")},
        // File list: empty states and context menus
        {QStringLiteral("tray"), QStringLiteral("tray-light")},
        {QStringLiteral("tray.2"), QStringLiteral("tray-light")},
        {QStringLiteral("square.on.square"), QStringLiteral("copy")},
        {QStringLiteral("text.magnifyingglass"), QStringLiteral("magnifying-glass")},
        {QStringLiteral("line.3.horizontal.decrease"), QStringLiteral("funnel-simple-light")},
        {QStringLiteral("folder.badge.plus"), QStringLiteral("folder-plus")},
        {QStringLiteral("doc.badge.plus"), QStringLiteral("file-plus")},
        {QStringLiteral("square.and.pencil"), QStringLiteral("note-pencil")},
        {QStringLiteral("note.text.badge.plus"), QStringLiteral("note")},
        {QStringLiteral("doc.on.clipboard"), QStringLiteral("clipboard-text")},
        {QStringLiteral("arrow.up.forward.square"), QStringLiteral("arrow-square-out")},
        {QStringLiteral("info.circle"), QStringLiteral("info")},
        {QStringLiteral("tray.and.arrow.down"), QStringLiteral("tray-arrow-down")},
        {QStringLiteral("scissors"), QStringLiteral("scissors")},
        {QStringLiteral("rectangle.righthalf.inset.filled.arrow.right"), QStringLiteral("copy-simple")},
        {QStringLiteral("arrow.right.square"), QStringLiteral("arrow-square-right")},
        {QStringLiteral("arrow.left.square"), QStringLiteral("arrow-square-left")},
        {QStringLiteral("arrow.left.arrow.right"), QStringLiteral("arrows-left-right")},
        // Pane header, selection bar and their menus
        {QStringLiteral("square.grid.2x2"), QStringLiteral("squares-four")},
        {QStringLiteral("list.bullet"), QStringLiteral("list-bullets")},
        {QStringLiteral("rectangle.split.3x1"), QStringLiteral("columns")},
        {QStringLiteral("tablecells"), QStringLiteral("table")},
        {QStringLiteral("arrow.triangle.branch"), QStringLiteral("git-branch")},
        {QStringLiteral("bookmark"), QStringLiteral("bookmark-simple")},
        {QStringLiteral("bookmark.fill"), QStringLiteral("bookmark-simple-fill")},
        {QStringLiteral("ellipsis.circle"), QStringLiteral("dots-three-circle")},
        {QStringLiteral("eye"), QStringLiteral("eye")},
        {QStringLiteral("arrow.up.circle"), QStringLiteral("arrow-circle-up")},
        {QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("arrows-clockwise")},
        {QStringLiteral("tray.and.arrow.up"), QStringLiteral("tray-arrow-up")},
        // Commands of the catalog (menus and the command palette)
        {QStringLiteral("arrow.clockwise"), QStringLiteral("arrow-clockwise")},
        {QStringLiteral("arrow.down.doc"), QStringLiteral("file-arrow-down")},
        {QStringLiteral("arrow.down.right.square"), QStringLiteral("arrow-square-down-right")},
        {QStringLiteral("arrow.left"), QStringLiteral("arrow-left")},
        {QStringLiteral("arrow.right"), QStringLiteral("arrow-right")},
        {QStringLiteral("arrow.right.doc.on.clipboard"), QStringLiteral("clipboard")},
        {QStringLiteral("arrow.up.arrow.down"), QStringLiteral("arrows-down-up")},
        {QStringLiteral("arrow.up.left.and.arrow.down.right"), QStringLiteral("arrows-out-simple")},
        {QStringLiteral("arrow.down.right.and.arrow.up.left"), QStringLiteral("arrows-in-simple")},
        {QStringLiteral("arrow.up.forward.app"), QStringLiteral("arrow-square-out")},
        {QStringLiteral("arrow.uturn.backward"), QStringLiteral("arrow-u-up-left")},
        {QStringLiteral("calendar"), QStringLiteral("calendar")},
        {QStringLiteral("calendar.badge.plus"), QStringLiteral("calendar")},
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("tray-arrow-up")},
        {QStringLiteral("globe"), QStringLiteral("globe")},
        {QStringLiteral("pencil.line"), QStringLiteral("pencil-simple")},
        {QStringLiteral("checkmark.circle"), QStringLiteral("check-circle")},
        {QStringLiteral("circle"), QStringLiteral("circle")},
        {QStringLiteral("circle.lefthalf.filled"), QStringLiteral("circle-half")},
        {QStringLiteral("minus.magnifyingglass"), QStringLiteral("magnifying-glass-minus")},
        {QStringLiteral("plus.magnifyingglass"), QStringLiteral("magnifying-glass-plus")},
        {QStringLiteral("plus.rectangle"), QStringLiteral("plus-square")},
        {QStringLiteral("rectangle.2.swap"), QStringLiteral("swap")},
        {QStringLiteral("rectangle.bottomhalf.inset.filled"), QStringLiteral("square-half-bottom")},
        {QStringLiteral("rectangle.righthalf.inset.filled"), QStringLiteral("square-half")},
        {QStringLiteral("xmark.rectangle"), QStringLiteral("x-square")},
        // Property types, option rows and the properties of the preview
        {QStringLiteral("text.alignleft"), QStringLiteral("text-align-left")},
        {QStringLiteral("checkmark.square"), QStringLiteral("check-square")},
        {QStringLiteral("checkmark.square.fill"), QStringLiteral("check-square-fill")},
        {QStringLiteral("chevron.down.circle"), QStringLiteral("caret-circle-down")},
        {QStringLiteral("line.3.horizontal"), QStringLiteral("list")},
        {QStringLiteral("list.bullet.rectangle"), QStringLiteral("list-bullets")},
        // The file viewers
        {QStringLiteral("camera"), QStringLiteral("camera")},
        {QStringLiteral("mappin.and.ellipse"), QStringLiteral("map-pin-area")},
        {QStringLiteral("eyedropper"), QStringLiteral("eyedropper")},
        {QStringLiteral("minus"), QStringLiteral("minus")},
        {QStringLiteral("textformat"), QStringLiteral("text-aa")},
        {QStringLiteral("archivebox.circle"), QStringLiteral("archive")},
    };
    // Returned by reference to the one static object, so a lookup copies nothing and iterators
    // taken from separate calls belong to the same hash. `resourcePath` relies on this when it
    // compares its find with the end.
    return files;
}

} // namespace

// The match is exact, including case and dots, with no fallback to a shorter name: "folder.fill"
// gives ":/symbols/folder-fill.svg", whereas "Folder.fill" or "folder.open" gives an empty string.
// Callers can therefore test for an unknown symbol with isEmpty().
QString resourcePath(const QString& name)
{
    // A single find gives both answers, whether the name is known and which file it has, without
    // hashing the name twice.
    const auto it = table().constFind(name);
    // Must come before the iterator is read, because the end iterator refers to no entry.
    if (it == table().cend())
        return {};
    // Only the string is put together here; whether the resource exists is not checked. A row
    // whose SVG is not compiled in still yields a path that is not empty, so the empty result
    // tells of a missing row and not of a missing image.
    return QStringLiteral(":/symbols/") + *it + QStringLiteral(".svg");
}

// Gives the names callers ask for, not the file names, so passing each one to `resourcePath`
// reaches every image the table uses. Images shared by several names then come up more than once.
QStringList names()
{
    // A hash has no dependable order, so sort the list before showing it or comparing it with
    // another. A name that stands in two groups of the table appears once here, as it is one key.
    return table().keys();
}

} // namespace Symbols
