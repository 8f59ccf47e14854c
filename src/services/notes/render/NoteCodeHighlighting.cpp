#include "services/notes/render/NoteCodeHighlighting.h"

#include "services/notes/render/MarkdownHTML.h"

// The syntax highlighter is built separately; until it is connected here,
// code is written escaped without token spans and the page gets no token
// colours, which is its documented output for an unknown language.
namespace NoteCodeHighlighting {

void appendHTML(std::string& out, std::string_view code, std::string_view)
{
    MarkdownHTML::appendEscaped(out, code);
}

QString rules(bool)
{
    return {};
}

} // namespace NoteCodeHighlighting
