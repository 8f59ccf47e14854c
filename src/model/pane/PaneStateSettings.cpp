// The pane's declared settings.
#include "model/pane/PaneState.h"

PaneState::Stored& PaneState::stored()
{
    static Stored* const declared = new Stored{
        .iconSize{QStringLiteral("gridIconSize"), 72.0},
    }; // kept for the life of the process
    return *declared;
}

QList<SettingBase*> PaneState::settings()
{
    return {&stored().iconSize};
}
