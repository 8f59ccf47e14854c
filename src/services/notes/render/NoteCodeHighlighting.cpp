/*
 * Bridges the UTF-8 strings of the note writer and the syntax highlighter's QString interface, and
 * passes on its token colour rules.
 */
#include "services/notes/render/NoteCodeHighlighting.h"

#include "services/preview/SyntaxHighlighter.h"

namespace NoteCodeHighlighting {

void appendHTML(std::string& out, std::string_view code, std::string_view word)
{
    // No word, or one naming no language, gives the escaped code alone.
    const std::optional<SyntaxHighlighter::Language> language =
        word.empty() ? std::nullopt
                     : SyntaxHighlighter::language(QString::fromUtf8(word.data(), qsizetype(word.size())));
    // The highlighter takes QString, so the code goes to UTF-16 here and its HTML comes back as
    // UTF-8 before being appended.
    const QString code16 = QString::fromUtf8(code.data(), qsizetype(code.size()));
    const QByteArray html = SyntaxHighlighter::html(code16, language).toUtf8();
    out.append(html.constData(), size_t(html.size()));
}

QString rules(bool dark)
{
    return SyntaxHighlighter::rules(dark);
}

} // namespace NoteCodeHighlighting
