#include "views/notes/WebModule.h"

#include "views/notes/MarkdownView.h"

MarkdownDisplay* MarkdownDisplay::create(OpenFile onOpenFile, QWidget* parent)
{
    return new MarkdownView(std::move(onOpenFile), parent);
}

extern "C" Q_DECL_EXPORT const WebModule* tollin_engine_web()
{
    static const WebModule table{&MarkdownDisplay::create};
    return &table;
}
