#pragma once

#include <QString>
#include <string>
#include <string_view>

// Where note pages meet the syntax highlighter: highlighted code for a fence
// word, and the token colours for the page's style sheet.
namespace NoteCodeHighlighting {

// Appends the code, HTML-escaped, with each token of the language that
// `word` names wrapped in a span of class "tok-" and the token kind; just the
// escaped code when the word names no language (or is empty).
void appendHTML(std::string& out, std::string_view code, std::string_view word);

// The rules that colour the token classes, for the light or the dark palette,
// joined by one space.
QString rules(bool dark);

} // namespace NoteCodeHighlighting
