/*
 * Checks that code is escaped and its tokens wrapped in spans for the language named by the fence
 * word, and that the style rules hold a colour for each token kind in light and dark appearance.
 */
#include "services/notes/render/NoteCodeHighlighting.h"
#include "services/preview/SyntaxHighlighter.h"

#include <gtest/gtest.h>

namespace {

TEST(NoteCodeHighlighting, WrapsTheTokensOfTheFenceWordsLanguage)
{
    // The word is matched in any letter case and may be a short form such as js. With an empty or
    // unknown word the code is only escaped. Two-byte letters test the span ends: a mix-up of
    // characters and bytes would shift the closing tag.
    const struct {
        const char* word;
        const char* code;
        const char* html;
    } cases[] = {
        {"python", "x = \"<b>\" # a & b", "x = <span class=\"tok-string\">\"&lt;b&gt;\"</span> <span class=\"tok-comment\"># a &amp; b</span>"},
        {"Python", "x = 1", "x = <span class=\"tok-number\">1</span>"},
        {"js", "if (a < b) return;", "<span class=\"tok-keyword\">if</span> (a &lt; b) <span class=\"tok-keyword\">return</span>;"},
        {"py", "s = \"h\xc3\xa9llo\"\n# \xc3\xbc", "s = <span class=\"tok-string\">\"h\xc3\xa9llo\"</span>\n<span class=\"tok-comment\"># \xc3\xbc</span>"},
        {"", "if <b>&amp;</b>", "if &lt;b&gt;&amp;amp;&lt;/b&gt;"},
        {"nosuchlanguage", "if x < 1 # \"y\"", "if x &lt; 1 # \"y\""},
        {"python ", "x = 1", "x = 1"}, // the word is not trimmed
        {"python", "", ""},
    };
    for (const auto& c : cases) {
        // Starts with text in it, to show that appendHTML adds to the string and does not replace
        // it.
        std::string out = "<code>";
        NoteCodeHighlighting::appendHTML(out, c.code, c.word);
        EXPECT_EQ(out, std::string("<code>") + c.html) << "word \"" << c.word << "\"";
    }
}

TEST(NoteCodeHighlighting, RulesColourEveryTokenKindPerAppearance)
{
    const QString light = NoteCodeHighlighting::rules(false);
    const QString dark = NoteCodeHighlighting::rules(true);
    // Going through allKinds makes a newly added kind fail here until both appearances have a rule
    // for it.
    for (SyntaxHighlighter::Kind kind : SyntaxHighlighter::allKinds) {
        const QString selector = QStringLiteral(".tok-%1 { color: ").arg(SyntaxHighlighter::kindName(kind));
        EXPECT_TRUE(light.contains(selector)) << selector.toStdString();
        EXPECT_TRUE(dark.contains(selector)) << selector.toStdString();
    }
    EXPECT_NE(light, dark);
    // A < in the rules could end the style element that holds them.
    EXPECT_FALSE(light.contains(u'<'));
}

} // namespace
