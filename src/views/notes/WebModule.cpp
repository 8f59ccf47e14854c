#include "views/notes/WebModule.h"

#include "views/notes/MarkdownView.h"
#include "views/notes/NoteScheme.h"

namespace {

bool& engineStarted()
{
    static bool started = false;
    return started;
}

} // namespace

MarkdownDisplay* MarkdownDisplay::create(OpenFile onOpenFile, QWidget* parent)
{
    return new MarkdownView(std::move(onOpenFile), parent);
}

void MarkdownDisplay::startEngine()
{
    if (engineStarted())
        return;
    engineStarted() = true;
    NoteScheme::profile(); // the engine's first profile starts the engine
}

bool MarkdownDisplay::isEngineStarted()
{
    return engineStarted();
}

extern "C" Q_DECL_EXPORT const WebModule* tollin_engine_web()
{
    static const WebModule table{&MarkdownDisplay::create, &MarkdownDisplay::startEngine};
    return &table;
}
