#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// What a window asks of the catalog: the panel to show (the id of its row)
// and the little it shows: its items (Get Info, batch rename, the pair being
// compared) or its folder (the tool panels, the review panel's repository),
// and for some a further argument (the settings sheet's page).
struct PanelRequest {
    QString id;
    QList<QString> urls;
    QVariant argument;

    // The first url, for panels about one folder.
    QString folder() const { return urls.value(0); }

    bool operator==(const PanelRequest& other) const
    {
        return id == other.id && urls == other.urls && argument == other.argument;
    }
};
