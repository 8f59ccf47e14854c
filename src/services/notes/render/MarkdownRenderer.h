#pragma once

#include <QString>
#include <QUrl>

// Turns a note's text into one complete HTML page: a style element with the
// active theme's colours (light, dark and print), the base style sheet and
// the token colours of code, and one `article` with the note's HTML. The page
// holds no script; relative links resolve against the note's folder through
// a base element. Pure over its inputs and the active theme; any thread.
namespace MarkdownRenderer {

// The whole page. `fileURL` is the note's URL as the page is to reach it (its
// folder, with a trailing slash, becomes the base address).
QString page(const QString& markdown, const QUrl& fileURL);

// The contents of the page's `article`: the front matter (nothing when it
// reads, preformatted text when it does not), the note's HTML and its footnotes.
QString body(const QString& markdown);

// The fixed style sheet of note pages.
const QString& baseStyleSheet();

} // namespace MarkdownRenderer
