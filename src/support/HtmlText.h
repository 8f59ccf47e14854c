#pragma once

#include <QString>

// Text made safe for the content of an HTML element, by the one rule the note
// pages and the highlighted code share. Any thread.
namespace HtmlText {

// "&", "<" and ">" escaped (in this order); nothing else.
QString escaped(const QString& text);

} // namespace HtmlText
