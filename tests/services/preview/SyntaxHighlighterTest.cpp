/*
 * Checks the path from a language name or file path to a row of the language table, from that row
 * and a text to tokens, and from tokens to HTML, style rules or coloured text. The scanner's rule
 * checks go through a helper that turns tokens into short strings, so one line can show a whole
 * result. Other checks run one text through every row and test what must hold for all languages.
 * Colours come from palettes built in place, except that the page's style sheet is compared with
 * the active theme.
 */
#include "services/preview/SyntaxHighlighter.h"

#include "services/themes/ThemeStore.h"

#include "QtPrinters.h"

#include <QRegularExpression>

#include <QThread>
#include <gtest/gtest.h>
#include <thread>

namespace SH = SyntaxHighlighter;

namespace {

// value() answers an unknown key with a default row instead of failing, so a misspelt name here
// shows up as missing tokens or a wrong count.
SH::Language row(const char* name)
{
    return SH::languages().value(QString::fromLatin1(name));
}

// The tokens of `text` as "kind:text" strings.
QStringList described(const QString& text, const SH::Language& language)
{
    QStringList out;
    // Locations and lengths count UTF-16 units, the same units QString::mid takes, so no
    // conversion is needed. Text without a token leaves no trace in the list, which means an
    // expected list also states what must stay plain.
    for (const SH::Token& token : SH::tokens(text, language))
        out.append(SH::kindName(token.kind) + u':' + text.mid(token.range.location, token.range.length));
    return out;
}

QStringList described(const QString& text, const char* language)
{
    return described(text, row(language));
}

} // namespace

// ---- language table -----------------------------------------------------

TEST(SyntaxHighlighterLanguages, TablesHoldTheirEntries)
{
    // The counts pin the tables: an entry dropped, or a duplicate that collapses in a set or map,
    // changes a number here. Whoever extends a table must adjust its count.
    EXPECT_EQ(SH::languages().size(), 20);
    EXPECT_EQ(SH::aliases().size(), 93);
    EXPECT_EQ(SH::cLike().size(), 125);
    EXPECT_EQ(SH::cTypes().size(), 41);
    EXPECT_EQ(row("swift").keywords.size(), 82);
    EXPECT_EQ(row("js").keywords.size(), 67);
    EXPECT_EQ(row("php").keywords.size(), 141);
    EXPECT_EQ(row("sql").keywords.size(), 69);
    EXPECT_EQ(row("sql").builtins.size(), 26);
    EXPECT_EQ(row("go").builtins.size(), 29);
    EXPECT_EQ(row("rs").keywords.size(), 47);
    EXPECT_EQ(row("css").keywords.size(), 17);
    // Iterating the aliases yields their values, the names of rows. Each must be a row itself,
    // since an alias that led to another alias would fail here.
    for (const QString& target : SH::aliases())
        EXPECT_TRUE(SH::languages().contains(target)) << target.toStdString();
}

TEST(SyntaxHighlighterLanguages, NamedLooksUpAliasesThenRows)
{
    const std::vector<std::pair<const char*, const char*>> cases{
        {"TypeScript", "js"}, {"tsx", "js"}, {"JSX", "js"}, {"c", "cpp"}, {"h", "cpp"}, {"m", "cpp"},
        {"objc", "cpp"}, {"Objective-C", "cpp"}, {"kotlin", "java"}, {"dart", "java"}, {"proto", "java"},
        {"yml", "yaml"}, {"svg", "html"}, {"plist", "html"}, {"r", "py"}, {"zig", "rs"}, {"java", "java"},
        {"lua", "lua"}, {"swift", "swift"}, {"json", "json"}, {"C#", "cs"},
    };
    // Words match in any letter case, and a language without its own row borrows another one, such
    // as "zig" using "rs". Surrounding space is not trimmed, so " swift" finds nothing, and "md"
    // and "txt" have no row at all.
    for (const auto& [word, expected] : cases) {
        const auto found = SH::language(QString::fromUtf8(word));
        // Fatal, because the next line dereferences the optional.
        ASSERT_TRUE(found) << word;
        EXPECT_EQ(*found, row(expected)) << word;
    }
    for (const char* word : {"md", "txt", "", " swift"})
        EXPECT_FALSE(SH::language(QString::fromUtf8(word))) << word;
}

TEST(SyntaxHighlighterLanguages, FileNamesDecideBeforeExtensions)
{
    const std::vector<std::pair<const char*, const char*>> cases{
        {"/p/Makefile", "make"}, {"/p/GNUmakefile", "make"}, {"/p/Dockerfile", "dockerfile"},
        {"/p/Dockerfile.dev", "dockerfile"}, {"/p/dockerfile.prod", "dockerfile"}, {"/p/build.mk", "make"},
        {"/p/.zshrc", "sh"}, {"/p/.npmrc", "sh"}, {"/p/.bash_profile", "sh"}, {"/p/.profile", "sh"},
        {"/p/.env", "sh"}, {"/p/app.env", "toml"}, {"/p/MAIN.SWIFT", "swift"}, {"/p.d/a.json", "json"},
    };
    // The whole name is tried first: ".env" is a shell file, while "app.env" goes by its extension
    // to toml. "Dockerfile.dev" counts as a Dockerfile in either letter case, but "Dockerfile-dev"
    // does not.
    for (const auto& [path, expected] : cases) {
        const auto found = SH::languageFor(QString::fromUtf8(path));
        ASSERT_TRUE(found) << path;
        EXPECT_EQ(*found, row(expected)) << path;
    }
    // The last path has its dot in the directory name, which must not be taken for an extension.
    for (const char* path : {"/p/Dockerfile-dev", "/p/.gitignore", "/p/notes.md", "/p/plain", "/p.js/plain"})
        EXPECT_FALSE(SH::languageFor(QString::fromUtf8(path))) << path;
}

// ---- scanner ------------------------------------------------------------

TEST(SyntaxHighlighterScanner, LengthBound)
{
    EXPECT_TRUE(SH::tokens(u"", row("swift")).isEmpty());
    QString text(SH::maxScannedLength, u'x');
    // A word of lower-case x's alone would give no token and make the check meaningless; the
    // leading digit guarantees one.
    text[0] = u'1';
    EXPECT_EQ(SH::tokens(text, row("swift")).size(), 1);
    text.append(u'x');
    // One unit over the bound turns scanning off altogether; the text is not cut and scanned in
    // part.
    EXPECT_TRUE(SH::tokens(text, row("swift")).isEmpty());
}

// The expected strings have the form "kind:text", in text order, and an empty list means that the
// whole text stays plain.
struct ScanCase {
    const char* language;
    const char16_t* text;
    QStringList expected;
};

// The same word can change its kind with what follows: Foo is a function before "(" and a type
// before ".". In JSON a string before a colon is a property, otherwise a string. In YAML the colon
// needs a space or the end of the line after it, so "a:b" has no property.
TEST(SyntaxHighlighterScanner, RulesByLanguage)
{
    // Several rows pin edges that are easy to break. "1..5" gives 1 and .5, with the first dot
    // left plain, and "1e-5" splits at the minus sign. An HTML entity may have nine letters but
    // not ten, needs its semicolon, and may even be "&;". An unclosed block comment runs to the
    // end of the text, whereas an unclosed Python string in single quotes ends with its line feed.
    const std::vector<ScanCase> cases{
        {"swift", u"let x = Foo(1)", {"keyword:let", "function:Foo", "number:1"}},
        {"swift", u"Foo.bar", {"type:Foo"}},
        {"swift", u"A", {}},
        {"swift", u"@MainActor", {"attribute:@MainActor"}},
        {"swift", u"#if", {"keyword:#if"}},
        {"py", u"\"\"\"doc\"\"\" x", {"string:\"\"\"doc\"\"\""}},
        {"py", u"\"a\\\"b\" c", {"string:\"a\\\"b\""}},
        {"py", u"'abc\nx", {"string:'abc\n"}},
        {"py", u"a#b", {"comment:#b"}},
        {"sh", u"echo $HOME ${PATH} $(date) $# $1x",
         {"keyword:echo", "property:$HOME", "property:${PATH}", "keyword:$(", "property:$#", "property:$1x"}},
        {"sh", u"a#b", {}},
        {"sh", u"x # note", {"comment:# note"}},
        {"sh", u"$", {"property:$"}},
        {"js", u"`a\nb` 1..5", {"string:`a\nb`", "number:1", "number:.5"}},
        {"js", u"1e-5", {"number:1e", "number:5"}},
        {"make", u"CC = gcc", {"property:CC"}},
        {"make", u"all: build", {"property:all"}},
        {"make", u"$(CC)", {"keyword:$("}},
        {"yaml", u"name: x", {"property:name"}},
        {"yaml", u"- name: x", {}},
        {"yaml", u"a:b", {}},
        {"yaml", u"key:", {"property:key"}},
        {"yaml", u"a: true\nb: yes", {"property:a", "type:true", "property:b", "type:yes"}},
        {"yaml", u"# c", {"comment:# c"}},
        {"yaml", u"  # c\nk: v", {"comment:# c", "property:k"}},
        {"toml", u"[server]\nport = 80\n; note", {"type:[server]", "property:port", "number:80", "comment:; note"}},
        {"toml", u"[open", {}},
        {"json", u"{\"a\": 1, \"b\": \"c\"}", {"property:\"a\"", "number:1", "property:\"b\"", "string:\"c\""}},
        {"json", u"[word, true]", {"type:true"}},
        {"sql", u"SELECT Select select COUNT(x)", {"keyword:SELECT", "keyword:Select", "keyword:select", "type:COUNT"}},
        {"css", u".btn:hover, a { color: #fff; margin: 0 auto; }",
         {"type:.btn", "tag:hover", "tag:a", "property:color", "number:#fff", "property:margin", "number:0"}},
        {"css", u"@media screen", {"keyword:@media", "tag:screen"}},
        {"css", u"} a", {"tag:a"}},
        {"css", u"a { b: url(x); font-size: 1 }", {"tag:a", "property:b", "function:url", "property:font-size", "number:1"}},
        {"css", u"a { color: #; }", {"tag:a", "property:color", "number:#"}},
        {"html", u"<!DOCTYPE html>", {"tag:<!DOCTYPE", "attribute:html", "tag:>"}},
        {"html", u"<a href=\"x\">T &amp; U</a>",
         {"tag:<a", "attribute:href", "string:\"x\"", "tag:>", "number:&amp;", "tag:</a", "tag:>"}},
        {"html", u"&nbsp x", {}},
        {"html", u"&nbsp", {}},
        {"html", u"&;", {"number:&;"}},
        {"html", u"&abcdefghi; &abcdefghij;", {"number:&abcdefghi;"}},
        {"html", u"<br/>", {"tag:<br", "tag:/>"}},
        {"html", u"<!-- c -->", {"comment:<!-- c -->"}},
        {"html", u"a < b <", {}},
        {"html", u"<a title='x", {"tag:<a", "attribute:title", "string:'x"}},
        {"lua", u"--[[ a\nb ]] x -- y", {"comment:--[[ a\nb ]]", "comment:-- y"}},
        {"cpp", u"/* open\nx", {"comment:/* open\nx"}},
        {"cpp", u"#include <a>", {"keyword:#include"}},
        {"php", u"# c\n$x // d", {"comment:# c", "property:$x", "comment:// d"}},
    };
    for (const ScanCase& c : cases) {
        // The table holds char16_t literals, so characters and line feeds reach the scanner
        // unchanged by any source encoding step.
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(described(text, c.language), c.expected) << c.language << ": " << text.toStdString();
    }
}

TEST(SyntaxHighlighterScanner, TokensAreOrderedDisjointAndInsideTheText)
{
    // The text mixes comments, an escaped quote, numbers, non-ASCII letters and, at its end, a
    // string that never closes. That last part tests whether a token can run past the end.
    const QString text = QStringLiteral(
        "#include <x>\n/* c */ int main() { return \"s\\\"\" + 'c' + 0x1F + .5; } // end\n€ ünï $v `t`\n\"open");
    for (auto it = SH::languages().cbegin(); it != SH::languages().cend(); ++it) {
        // Starts again at 0 for each language. Every token must begin at or after the end of the
        // one before, so a caller can cut the text in one pass from left to right; adjacent tokens
        // are allowed.
        qsizetype end = 0;
        for (const SH::Token& token : SH::tokens(text, *it)) {
            EXPECT_GE(token.range.length, 1) << it.key().toStdString();
            EXPECT_GE(token.range.location, end) << it.key().toStdString();
            end = token.range.end();
        }
        // After the loop this is the end of the last token, and since the tokens are in order,
        // checking it covers them all.
        EXPECT_LE(end, text.size());
    }
}

TEST(SyntaxHighlighterScanner, SurrogatePairsAreWordUnits)
{
    // U+1F600 takes two UTF-16 units. If either half ended the word, the token would be "type:Caf"
    // and the pair would be split off.
    const QString text = QStringLiteral("Caf\U0001F600 x");
    EXPECT_EQ(described(text, "swift"), QStringList{QStringLiteral("type:Caf\U0001F600")});
}

TEST(SyntaxHighlighterScanner, ConcurrentScansAgree)
{
    const QString text = QStringLiteral("func f() { let a = \"x\" } // c\n").repeated(200);
    // The reference result is computed before the threads start, so they have something fixed to
    // compare with.
    const QList<SH::Token> expected = SH::tokens(text, row("swift"));
    std::vector<std::thread> threads;
    // Atomic because four threads may count at once. They only count; the assertion is made on the
    // main thread.
    std::atomic<int> mismatches = 0;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int round = 0; round < 20; ++round) {
                // The row is looked up in each round as well, so the 80 rounds test shared access
                // to the language table and not just the scan.
                if (SH::tokens(text, row("swift")) != expected)
                    ++mismatches;
            }
        });
    }
    // The threads use locals by reference, so they must end before this scope does. Destroying a
    // std::thread that was not joined would also terminate the program.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// ---- output -------------------------------------------------------------

TEST(SyntaxHighlighterOutput, HtmlEscapesAndWrapsTokens)
{
    // Without a language there are no spans, but escaping still applies.
    EXPECT_EQ(SH::html(u"a < b && c", std::nullopt), QStringLiteral("a &lt; b &amp;&amp; c"));
    EXPECT_EQ(SH::html(u"let x = 1", row("swift")),
              QStringLiteral("<span class=\"tok-keyword\">let</span> x = <span class=\"tok-number\">1</span>"));
    EXPECT_EQ(SH::html(u"x = \"<a>\" + 'q'", row("py")),
              QStringLiteral("x = <span class=\"tok-string\">\"&lt;a&gt;\"</span> + <span "
                             "class=\"tok-string\">'q'</span>"));
    // Double quotes are left alone since they need no escape in text content. Outside a tag they
    // are not a string in HTML either, so no span appears.
    EXPECT_EQ(SH::html(u"a \"b\" > c", row("html")), QStringLiteral("a \"b\" &gt; c"));
    // The comment token ends at its closing mark, so the line feed stays behind the span.
    EXPECT_EQ(SH::html(u"/* a\nb */\n", row("cpp")), QStringLiteral("<span class=\"tok-comment\">/* a\nb */</span>\n"));
}

TEST(SyntaxHighlighterOutput, HtmlKeepsTheTextOfEveryLanguage)
{
    const QString text = QStringLiteral("<p class=\"a\">&amp; x</p> { \"k\": [1, 2.5e3] } $y # z\n-- w\n");
    for (auto it = SH::languages().cbegin(); it != SH::languages().cend(); ++it) {
        QString html = SH::html(text, *it);
        // Spans are removed while the text is still escaped: any "<" of the text is "&lt;" at this
        // point, so the pattern can match only inserted tags.
        html.remove(QRegularExpression(QStringLiteral("<span class=\"tok-[a-z]+\">|</span>")));
        html.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        // The ampersand comes last. Were it first, a text holding "&lt;" would be escaped to
        // "&amp;lt;", become "&lt;" here and then wrongly turn into "<".
        html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        EXPECT_EQ(html, text) << it.key().toStdString();
    }
}

TEST(SyntaxHighlighterOutput, ColoursFromTerminalOrFixedTable)
{
    const Palette empty;
    EXPECT_EQ(SH::color(SH::Kind::keyword, empty, false), *RGBA::fromHex(QStringLiteral("#A626A4")));
    EXPECT_EQ(SH::color(SH::Kind::keyword, empty, true), *RGBA::fromHex(QStringLiteral("#C678DD")));
    EXPECT_EQ(SH::color(SH::Kind::attribute, empty, false), SH::color(SH::Kind::number, empty, false));
    EXPECT_EQ(SH::color(SH::Kind::property, empty, true), SH::color(SH::Kind::function, empty, true));
    // A comment has no entry in the fixed table to fall back on; without the tertiary text colour
    // it turns magenta.
    EXPECT_EQ(SH::color(SH::Kind::comment, empty, false), (RGBA{1, 0, 1, 1}));

    Palette terminal;
    // Each index gets its own red, from 0 to 1 in steps of 1/15, so a wrong index can't pass by
    // chance.
    for (int i = 0; i < 16; ++i)
        terminal.ansi.append(RGBA{i / 15.0, 0, 0, 1});
    terminal.colors.insert(ColorToken::textTertiary, RGBA{0.5, 0.5, 0.5, 1});
    EXPECT_EQ(SH::color(SH::Kind::keyword, terminal, false), terminal.ansi[5]);
    // Dark mode uses the bright half of the sixteen colours, eight places up: keyword goes from 5
    // to 13 and tag from 1 to 9.
    EXPECT_EQ(SH::color(SH::Kind::keyword, terminal, true), terminal.ansi[13]);
    EXPECT_EQ(SH::color(SH::Kind::tag, terminal, false), terminal.ansi[1]);
    EXPECT_EQ(SH::color(SH::Kind::tag, terminal, true), terminal.ansi[9]);
    EXPECT_EQ(SH::color(SH::Kind::comment, terminal, true), (RGBA{0.5, 0.5, 0.5, 1}));

    Palette fifteen = terminal;
    // With fifteen colours the list is ignored as a whole: tag falls back to the fixed table
    // although index 1 is still present.
    fifteen.ansi.removeLast();
    EXPECT_EQ(SH::color(SH::Kind::tag, fifteen, false), *RGBA::fromHex(QStringLiteral("#E45649")));
}

TEST(SyntaxHighlighterOutput, CssRules)
{
    // The fallback theme's empty palettes.
    const QString light = SH::rules(Palette{}, false);
    // The hex colour becomes decimal parts: #A626A4 is 166, 38, 164. The checks on the start and
    // end also fix the order of the rules.
    EXPECT_TRUE(light.startsWith(QStringLiteral(
        ".tok-keyword { color: rgba(166,38,164,1.000); } .tok-string { color: rgba(80,161,79,1.000); }")))
        << light.toStdString();
    EXPECT_TRUE(light.contains(QStringLiteral(" .tok-comment { color: rgba(255,0,255,1.000); } ")));
    // One rule for each of nine kinds; the italic rule for comments is not among them, as css()
    // adds it separately.
    EXPECT_EQ(light.count(QStringLiteral(".tok-")), 9);
    const QString dark = SH::rules(Palette{}, true);
    EXPECT_TRUE(dark.startsWith(QStringLiteral(".tok-keyword { color: rgba(198,120,221,1.000); }")));
    EXPECT_TRUE(dark.contains(QStringLiteral(" .tok-comment { color: rgba(255,0,255,1.000); } ")));
    EXPECT_TRUE(dark.endsWith(QStringLiteral(".tok-property { color: rgba(97,175,239,1.000); }")));

    // The page's style sheet is made from the active theme.
    const ResolvedTheme active = ThemeStore::active();
    EXPECT_EQ(SH::rules(false), SH::rules(active.light, false));
    EXPECT_EQ(SH::rules(true), SH::rules(active.dark, true));
    // The dark rules must follow the light ones: both have the same specificity, so the later rule
    // wins when the media query matches. The italic rule stands outside the query and therefore
    // holds in both modes.
    EXPECT_EQ(SH::css(), SH::rules(false)
                             + QStringLiteral(" .tok-comment { font-style: italic; } @media (prefers-color-scheme: dark) { ")
                             + SH::rules(true) + QStringLiteral(" }"));
}

TEST(SyntaxHighlighterOutput, AttributedColoursTokensOnly)
{
    Palette palette;
    palette.colors.insert(ColorToken::text, RGBA{0, 0, 0, 1});
    QFont font(QStringLiteral("DejaVu Sans Mono"), 12);
    const QString code = QStringLiteral("let x = 1");

    const AttributedString plain = SH::attributed(code, std::nullopt, font, palette, false);
    EXPECT_EQ(plain.text, code);
    // Without a language one format covers the whole text. The check is fatal because the next
    // lines index into the list.
    ASSERT_EQ(plain.formats.size(), 1);
    EXPECT_EQ(plain.formats[0].start, 0);
    EXPECT_EQ(plain.formats[0].length, code.size());
    EXPECT_EQ(plain.font(3).family(), font.family());
    EXPECT_EQ(plain.foreground(3), QColor(Qt::black));

    const AttributedString styled = SH::attributed(code, row("swift"), font, palette, false);
    // In "let x = 1" the keyword covers 0 to 2, the number is at 8, and the space at 3 and the
    // name at 4 keep the text colour. Indices 2 and 3 thus test the exact end of a token.
    EXPECT_EQ(styled.foreground(0), QColor(0xA6, 0x26, 0xA4));
    EXPECT_EQ(styled.foreground(2), QColor(0xA6, 0x26, 0xA4));
    EXPECT_EQ(styled.foreground(3), QColor(Qt::black));
    EXPECT_EQ(styled.foreground(4), QColor(Qt::black));
    EXPECT_EQ(styled.foreground(8), QColor(0x98, 0x68, 0x01));
    EXPECT_EQ(styled.font(8).family(), font.family());

    const AttributedString magenta = SH::attributed(code, std::nullopt, font, Palette{}, true);
    // The palette has no text colour, so plain text gets the same magenta that marks a missing
    // comment colour.
    EXPECT_EQ(magenta.foreground(0), QColor(Qt::magenta));
}
