#include "services/help/Updater.h"

#include "platform/settings/BuildInfo.h"

Updater& Updater::shared()
{
    static Updater* const instance = new Updater; // kept for the life of the process
    return *instance;
}

bool Updater::isOfficialBuild()
{
    return BuildInfo::isOfficialBuild();
}

bool Updater::canCheckNow() const
{
    return hasController();
}

void Updater::checkNow()
{
    // The package manager updates the program; there is nothing to start.
}

bool Updater::automaticChecks() const
{
    return false;
}

void Updater::setAutomaticChecks(bool)
{
}
