#include "services/notes/render/MarkdownRenderer.h"

#include "platform/markdown/MarkdownDocument.h"
#include "services/notes/Notes.h"
#include "services/notes/render/MarkdownExtras.h"
#include "services/notes/render/MarkdownHTML.h"
#include "services/notes/render/NoteCodeHighlighting.h"
#include "services/properties/FrontMatter.h"
#include "services/themes/Theme.h"

namespace MarkdownRenderer {
namespace {

QString paletteBlock(bool dark)
{
    const auto css = [dark](ColorToken token) { return Theme::color(token, dark).css(); };
    return QStringLiteral("--bg: ") + css(ColorToken::background) + QStringLiteral("; --text: ") +
           css(ColorToken::text) + QStringLiteral("; --muted: ") + css(ColorToken::textSecondary) +
           QStringLiteral("; --border: ") + css(ColorToken::border) + QStringLiteral("; --code: ") +
           css(ColorToken::hover) + QStringLiteral("; --accent: ") + css(ColorToken::accent) + u';';
}

QString variables()
{
    const QString light = paletteBlock(false);
    return QStringLiteral(":root { color-scheme: light dark; ") + light +
           QStringLiteral(" }\n@media (prefers-color-scheme: dark) { :root { ") + paletteBlock(true) +
           QStringLiteral(" } }\n@media print { :root { color-scheme: light; ") + light +
           QStringLiteral(" } html, body { background: #fff; } }");
}

// Where a front matter block lies, for the page. The fences are read as the
// property reader reads them: a line may end in a line feed or in a carriage
// return and line feed.
struct FrontMatterSpan {
    qsizetype innerStart = -1; // after the opening fence's line end
    qsizetype innerEnd = -1; // the line feed in front of the closing fence
    qsizetype bodyStart = -1;
};

std::optional<FrontMatterSpan> frontMatterSpan(const QString& text)
{
    qsizetype innerStart = 0;
    if (text.startsWith(QLatin1String("---\n")))
        innerStart = 4;
    else if (text.startsWith(QLatin1String("---\r\n")))
        innerStart = 5;
    else
        return std::nullopt;
    const qsizetype close = text.indexOf(QLatin1String("\n---"), innerStart - 1);
    if (close < 0)
        return std::nullopt;
    qsizetype after = close + 4;
    if (after < text.size() && text[after] == u'\r' && (after + 1 == text.size() || text[after + 1] == u'\n'))
        ++after;
    if (after < text.size() && text[after] != u'\n')
        return std::nullopt;
    return FrontMatterSpan{innerStart, close, after < text.size() ? after + 1 : text.size()};
}

} // namespace

QString body(const QString& markdown)
{
    QString frontMatterHTML;
    QString text = markdown;
    qint64 lineOffset = 0;
    if (const std::optional<FrontMatterSpan> span = frontMatterSpan(markdown)) {
        const QString inner =
            span->innerEnd > span->innerStart ? markdown.mid(span->innerStart, span->innerEnd - span->innerStart) : QString();
        if (!FrontMatter::parse(inner)) {
            // Shown without the carriage returns of its line ends.
            QString shown = inner;
            shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            if (shown.endsWith(u'\r'))
                shown.chop(1);
            frontMatterHTML = QStringLiteral("<pre class=\"front-matter\">") + MarkdownHTML::escape(shown) +
                              QStringLiteral("</pre>\n");
        }
        // Every line feed counts, also one after a carriage return: task boxes
        // name lines of the file as the task toggle counts them.
        lineOffset = QStringView(markdown).left(span->bodyStart).count(u'\n');
        text = markdown.mid(span->bodyStart);
    }
    const MarkdownExtras extras(Notes::linkWikilinks(text));
    const MarkdownDocument document = MarkdownDocument::parse(extras.text.toStdString());
    MarkdownHTML writer(lineOffset);
    writer.visit(document.root());
    return frontMatterHTML + QString::fromStdString(writer.html()) + extras.footnotesHTML();
}

QString page(const QString& markdown, const QUrl& fileURL)
{
    QString base = MarkdownHTML::escape(fileURL.adjusted(QUrl::RemoveFilename).toString(QUrl::FullyEncoded));
    base.replace(u'"', QLatin1String("&quot;"));
    return QStringLiteral("<!doctype html>\n<html><head><meta charset=\"utf-8\"><base href=\"") + base +
           QStringLiteral("\"><style>") + variables() + baseStyleSheet() + NoteCodeHighlighting::rules(false) +
           QStringLiteral(" .tok-comment { font-style: italic; } @media (prefers-color-scheme: dark) { ") +
           NoteCodeHighlighting::rules(true) + QStringLiteral(" }</style></head>\n<body><article>") + body(markdown) +
           QStringLiteral("</article></body></html>");
}

} // namespace MarkdownRenderer
