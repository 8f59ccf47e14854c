/*
 * Collects list functions and calls them again on each request, so the pointers come straight from
 * the owners and none is held here.
 */
#include "model/Settings.h"

namespace {

QList<Settings::List>& ownerLists()
{
    static QList<Settings::List> lists;
    return lists;
}

} // namespace

void Settings::addLists(std::initializer_list<List> lists)
{
    for (List list : lists) {
        if (!ownerLists().contains(list))
            ownerLists().append(list);
    }
}

QList<SettingBase*> Settings::all()
{
    QList<SettingBase*> settings;
    for (List list : ownerLists())
        settings += list();
    return settings;
}
