#include "services/preview/SyntaxHighlighter.h"

#include "services/themes/ThemeStore.h"
#include "support/HtmlText.h"

namespace SyntaxHighlighter {

namespace {

constexpr RGBA highlighterMagenta{1, 0, 1, 1};

struct KindColours {
    int ansiIndex;
    const char* light;
    const char* dark;
};

KindColours kindColours(Kind kind)
{
    switch (kind) {
    case Kind::keyword: return {5, "#A626A4", "#C678DD"};
    case Kind::string: return {2, "#50A14F", "#98C379"};
    case Kind::number:
    case Kind::attribute: return {3, "#986801", "#D19A66"};
    case Kind::type: return {6, "#0184BC", "#56B6C2"};
    case Kind::function:
    case Kind::property: return {4, "#4078F2", "#61AFEF"};
    case Kind::tag: return {1, "#E45649", "#E06C75"};
    case Kind::comment: break;
    }
    return {0, "#000000", "#000000"};
}

// Pieces of the code escaped for element content by the note pages' own rule.
void appendEscapedHtml(QString& out, QStringView text)
{
    out.append(HtmlText::escaped(text.toString()));
}

QColor toColor(const RGBA& colour)
{
    return QColor::fromRgbF(float(colour.red), float(colour.green), float(colour.blue), float(colour.alpha));
}

} // namespace

RGBA color(Kind kind, const Palette& palette, bool dark)
{
    if (kind == Kind::comment)
        return palette.colors.value(ColorToken::textTertiary, highlighterMagenta);
    const KindColours colours = kindColours(kind);
    if (palette.ansi.size() == 16)
        return palette.ansi.at(colours.ansiIndex + (dark ? 8 : 0));
    return RGBA::fromHex(QString::fromLatin1(dark ? colours.dark : colours.light)).value_or(highlighterMagenta);
}

QString rules(bool dark)
{
    const ResolvedTheme theme = ThemeStore::active();
    return rules(dark ? theme.dark : theme.light, dark);
}

QString rules(const Palette& palette, bool dark)
{
    QStringList parts;
    for (Kind kind : allKinds)
        parts.append(QStringLiteral(".tok-%1 { color: %2; }").arg(kindName(kind), color(kind, palette, dark).css()));
    return parts.join(u' ');
}

QString css()
{
    return rules(false) + QStringLiteral(" .tok-comment { font-style: italic; } @media (prefers-color-scheme: dark) { ")
        + rules(true) + QStringLiteral(" }");
}

QString html(QStringView code, const std::optional<Language>& language)
{
    QString out;
    out.reserve(code.size() * 2);
    if (!language) {
        appendEscapedHtml(out, code);
        return out;
    }
    qsizetype cursor = 0;
    for (const Token& token : tokens(code, *language)) {
        if (cursor < token.range.location)
            appendEscapedHtml(out, code.mid(cursor, token.range.location - cursor));
        out.append(QLatin1StringView("<span class=\"tok-"));
        out.append(kindName(token.kind));
        out.append(QLatin1StringView("\">"));
        appendEscapedHtml(out, code.mid(token.range.location, token.range.length));
        out.append(QLatin1StringView("</span>"));
        cursor = token.range.end();
    }
    if (cursor < code.size())
        appendEscapedHtml(out, code.mid(cursor));
    return out;
}

AttributedString attributed(const QString& code, const std::optional<Language>& language, const QFont& font,
                            const Palette& palette, bool dark)
{
    AttributedString result(code, font, toColor(palette.colors.value(ColorToken::text, highlighterMagenta)));
    if (!language)
        return result;
    std::array<QColor, allKinds.size()> colours;
    for (Kind kind : allKinds)
        colours[size_t(kind)] = toColor(color(kind, palette, dark));
    const QList<Token> found = tokens(code, *language);
    result.formats.reserve(result.formats.size() + found.size());
    for (const Token& token : found)
        result.setForeground(token.range.location, token.range.length, colours[size_t(token.kind)]);
    return result;
}

} // namespace SyntaxHighlighter
