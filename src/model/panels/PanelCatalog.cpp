#include "model/panels/PanelCatalog.h"

#include "model/palette/PaletteState.h"
#include "model/window/DialogRequest.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"

#include <QHash>

namespace {

bool isPair(const PanelRequest& request)
{
    return request.urls.size() == 2;
}

// Get Info shows a fresh panel for each list of items.
QVariant itemsIdentity(const PanelRequest& request)
{
    return QStringList(request.urls);
}

// Each dialog request gets a view of its own.
QVariant requestIdentity(const PanelRequest& request)
{
    return request.argument;
}

// The terminal panel belongs to one tab: another tab gets a panel of its own.
QVariant tabIdentity(const PanelRequest& request)
{
    return request.argument;
}

QHash<QString, PanelCatalog::Factory>& factories()
{
    static QHash<QString, PanelCatalog::Factory> installed;
    return installed;
}

} // namespace

namespace PanelCatalog {

const QList<PanelRow>& rows()
{
    using enum PanelPlacement;
    static const QList<PanelRow> all = {
        {preview, QStringLiteral("Preview"), besidePanes, QStringLiteral("togglePreview")},
        {terminal, QStringLiteral("Terminal"), bottom, QStringLiteral("toggleTerminal"), nullptr, tabIdentity},
        {palette, QStringLiteral("Command Palette"), coversPanes, QStringLiteral("palette")},
        {info, QStringLiteral("Get Info"), coversPanes, QStringLiteral("getInfo"), nullptr, itemsIdentity},
        {batchRename, QStringLiteral("Batch Rename"), coversPanes, QStringLiteral("rename")},
        {connect, QStringLiteral("Connect to Server"), sheet, QStringLiteral("connectToServer")},
        {review, QStringLiteral("Review Changes"), coversPanes, QStringLiteral("reviewChanges")},
        {cleanUp, QStringLiteral("Clean Up Build Folders"), coversPanes, QStringLiteral("cleanUp")},
        {space, QStringLiteral("Show Space Used"), coversPanes, QStringLiteral("showSpace")},
        {duplicates, QStringLiteral("Find Duplicates"), coversPanes, QStringLiteral("findDuplicates")},
        {findInFiles, QStringLiteral("Find in Files"), coversPanes, QStringLiteral("findInFiles")},
        {compare, QStringLiteral("Compare"), coversPanes, QStringLiteral("compare"), isPair},
        {welcome, QStringLiteral("Welcome to Tollin"), sheet, QStringLiteral("welcome")},
        {about, QStringLiteral("About Tollin"), sheet, QStringLiteral("about")},
        // The settings sheet follows the theme in place: built again, it would lose
        // its scroll position and the colour panel's target with each choice made in it.
        {customize, QStringLiteral("Customize"), sheet, QStringLiteral("customize")},
        {dialog, QStringLiteral("Dialog"), sheet, QString(), nullptr, requestIdentity},
    };
    return all;
}

const PanelRow* row(const QString& id)
{
    for (const PanelRow& candidate : rows()) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

QList<PanelRow> rows(PanelPlacement placement)
{
    QList<PanelRow> placed;
    for (const PanelRow& candidate : rows()) {
        if (candidate.placement == placement)
            placed.append(candidate);
    }
    return placed;
}

std::optional<PanelRequest> request(const QString& id, const WindowState& window)
{
    if (id == palette)
        return window.palette().isOpen() ? std::optional(PanelRequest{id, {}, {}}) : std::nullopt;
    if (id == dialog)
        return window.dialog() ? std::optional(PanelRequest{id, {}, window.dialog()->id}) : std::nullopt;
    if (id == preview)
        return window.showPreview() || window.previewExpanded() ? std::optional(PanelRequest{id, {}, {}}) : std::nullopt;
    if (id == terminal) {
        const WindowState::Tab tab = window.activeTab();
        return tab->showTerminal() && tab->terminal() ? std::optional(PanelRequest{id, {}, tab->id()}) : std::nullopt;
    }
    const std::optional<PanelRequest>& open = window.panel();
    if (!open || open->id != id)
        return std::nullopt;
    const PanelRow* shown = row(id);
    if (!shown || (shown->shows && !shown->shows(*open)))
        return std::nullopt;
    return open;
}

QVariant identity(const PanelRequest& request)
{
    const PanelRow* shown = row(request.id);
    return shown && shown->identity ? shown->identity(request) : QVariant();
}

void setFactory(const QString& id, Factory factory)
{
    factories().insert(id, std::move(factory));
}

Factory factory(const QString& id)
{
    return factories().value(id);
}

} // namespace PanelCatalog
