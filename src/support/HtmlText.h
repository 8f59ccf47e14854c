#pragma once

#include <QString>

// Text made safe for the content of an HTML element, by the one rule the note
// pages and the highlighted code share. Any thread.
namespace HtmlText {

// "&", "<" and ">" escaped (in this order); nothing else.
QString escaped(const QString& text);

// `text` for a widget that takes a text for markup when it looks like markup
// and has no plain mode, and lays a text out in the direction of its first
// letter (Qt's tooltips), so that it shows as written, left to right as the
// views draw their texts: a text that Qt would take as markup ("<b>x",
// "Kilo&lt;Lima") comes back escaped in one left-to-right paragraph that
// keeps its white space and breaks its lines only where the text does, so
// that it shows exactly as a plain one, on as many lines; a text whose first
// letter with a direction reads right to left comes back after a
// left-to-right mark; any other text comes back as it is.
QString plainParagraph(const QString& text);

} // namespace HtmlText
