// The window's declared settings.
#include "model/window/WindowState.h"

WindowState::Stored& WindowState::stored()
{
    static Stored* const declared = new Stored{
        .showSidebar{showSidebarKey, true},
        .previewWidth{QStringLiteral("previewWidth"), 460.0},
        .terminalHeight{QStringLiteral("terminalHeight"), 260.0},
    }; // kept for the life of the process
    return *declared;
}

QList<SettingBase*> WindowState::settings()
{
    Stored& s = stored();
    return {&s.showSidebar, &s.previewWidth, &s.terminalHeight};
}
