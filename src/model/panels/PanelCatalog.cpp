#include "model/panels/PanelCatalog.h"

#include <QHash>

namespace {

QList<PanelRow>& registeredRows()
{
    static QList<PanelRow> all;
    return all;
}

QHash<QString, PanelCatalog::Factory>& factories()
{
    static QHash<QString, PanelCatalog::Factory> installed;
    return installed;
}

} // namespace

namespace PanelCatalog {

void addRows(std::initializer_list<PanelRow> rows)
{
    for (const PanelRow& added : rows) {
        if (!row(added.id))
            registeredRows().append(added);
    }
}

const QList<PanelRow>& rows()
{
    return registeredRows();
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
