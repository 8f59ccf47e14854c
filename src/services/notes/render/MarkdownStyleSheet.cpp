/*
 * Supplies the fixed CSS of note pages as one string that page() joins into its style element,
 * right after the block that variables() builds. Most colours here are var() references to --bg,
 * --text, --muted, --border, --code and --accent, which that block declares on :root for light,
 * dark and print. One sheet therefore serves all three, and a theme change needs no edit here. A
 * new variable used in these rules must also be declared in paletteBlock(), or the declarations
 * that use it have no valid value.
 */
#include "services/notes/render/MarkdownRenderer.h"

namespace MarkdownRenderer {

// The string is a function-local static, so the first call builds it, the language makes that safe
// when several threads arrive at once, and later calls return the same object. The reference stays
// good until the program's statics are destroyed. Nothing here depends on the theme, which is why
// one shared string is enough; a colour read from the active theme at this point would be frozen
// at its first value.
const QString& baseStyleSheet()
{
    // The css delimiter lets the text hold quotes and parentheses; only the closing parenthesis
    // followed by that word and a quote ends it. Task boxes are placed absolutely against li.task:
    // half of the 1.65 line height is .825em, less half of the 14px box, so 14px text gives 11.55
    // - 7 = 4.55px and centres the box on the first line. In ul the box hangs in the 1.6em list
    // padding; in ol the item pads itself so the number stays visible. Callout kinds only override
    // --tint, and .diagram maps the --vask names onto the page's variables.
    static const QString sheet = QStringLiteral(R"css(
html { background: var(--bg); }
body { margin: 0; color: var(--text); font: 14px/1.65 -apple-system, BlinkMacSystemFont, sans-serif; -webkit-font-smoothing: antialiased; }
article { max-width: 760px; margin: 0 auto; padding: 24px 32px 64px; }
h1, h2, h3, h4, h5, h6 { scroll-margin-top: 16px; line-height: 1.25; font-weight: 600; letter-spacing: -0.01em; margin: 1.6em 0 .6em; }
article > :first-child { margin-top: 0; }
h1 { font-size: 1.8em; }
h2 { font-size: 1.35em; padding-bottom: .3em; border-bottom: 1px solid var(--border); }
h3 { font-size: 1.12em; }
h4, h5, h6 { font-size: 1em; color: var(--muted); }
p, ul, ol, blockquote, pre, table { margin: 0 0 1em; }
a { color: var(--accent); text-decoration: none; } a:hover { text-decoration: underline; }
a.file { color: var(--text); background: var(--code); border: 1px solid var(--border); border-radius: 5px; padding: 1px 6px 1px 5px; white-space: nowrap; }
a.file:hover { border-color: var(--accent); text-decoration: none; }
a.file::before { content: ""; display: inline-block; width: 8px; height: 10px; margin-right: 5px; box-sizing: border-box; border: 1.5px solid var(--accent); border-radius: 2px; vertical-align: -1px; }
a.wiki { border-bottom: 1px dashed color-mix(in srgb, var(--accent) 50%, transparent); }
a.wiki:hover { border-bottom-style: solid; text-decoration: none; }
code { font: 12.5px ui-monospace, SFMono-Regular, Menlo, monospace; background: var(--code); padding: .15em .35em; border-radius: 4px; }
pre { background: var(--code); border: 1px solid var(--border); border-radius: 8px; padding: 12px 14px; overflow: auto; }
pre code { background: none; padding: 0; line-height: 1.5; }
pre.front-matter { color: var(--muted); font: 12px/1.5 ui-monospace, Menlo, monospace; }
blockquote { padding: 0 1em; color: var(--muted); border-left: 3px solid var(--border); }
table { border-collapse: collapse; display: block; overflow: auto; }
th, td { border: 1px solid var(--border); padding: 6px 12px; }
th { background: var(--code); font-weight: 600; }
hr { border: 0; border-top: 1px solid var(--border); margin: 2em 0; }
img { max-width: 100%; border-radius: 6px; } del { color: var(--muted); }
ul, ol { padding-left: 1.6em; } li { margin: .25em 0; } li::marker { color: var(--muted); }
li > p { margin: 0 0 .6em; }
li > p:last-child { margin-bottom: 0; }
:not(.tight) > li { margin: .5em 0; } .tight > li { margin: .1em 0; } .tight > li > p { margin: 0; }
li > ul, li > ol { margin: .1em 0 0; }
li.task { position: relative; } ul > li.task { list-style: none; } ol > li.task { padding-left: 1.5em; }
a.task-box { position: absolute; left: -1.45em; top: calc(.825em - 7px); width: 14px; height: 14px; box-sizing: border-box; border: 1.5px solid var(--muted); border-radius: 4px; }
ol > li.task > a.task-box { left: 0; }
a.task-box:hover { border-color: var(--accent); text-decoration: none; }
li.done > a.task-box { background: var(--accent); border-color: var(--accent); }
li.done > a.task-box::after { content: ""; position: absolute; left: 3.5px; top: 0.5px; width: 3px; height: 7px; border: solid #fff; border-width: 0 2px 2px 0; transform: rotate(45deg); }
li.done > p { color: var(--muted); text-decoration: line-through; text-decoration-color: var(--border); }
.task-chip { display: inline-block; font-size: .78em; line-height: 1.5; padding: 0 .5em; border-radius: 999px; color: var(--muted); background: color-mix(in srgb, var(--muted) 12%, transparent); vertical-align: .08em; white-space: nowrap; text-decoration: none; }
.task-chip.late { color: #e0544c; background: color-mix(in srgb, #e0544c 14%, transparent); }
.task-chip.due:not(.late), .task-chip.scheduled:not(.late) { color: var(--accent); background: color-mix(in srgb, var(--accent) 12%, transparent); }
.task-chip.priority.highest, .task-chip.priority.high { color: #e0544c; background: color-mix(in srgb, #e0544c 12%, transparent); }
.task-chip.priority.medium { color: #d9902f; background: color-mix(in srgb, #d9902f 14%, transparent); }
li.done .task-chip { opacity: .7; }
.callout { --tint: var(--accent); margin: 0 0 1em; padding: 10px 14px; border-radius: 8px; border-left: 3px solid var(--tint); background: color-mix(in srgb, var(--tint) 8%, transparent); }
.callout > :last-child { margin-bottom: 0; }
.callout-title { font-weight: 600; color: var(--tint); margin-bottom: .3em; }
.callout.tip { --tint: #2da44e; } .callout.important { --tint: #8250df; }
.callout.warning { --tint: #d4a72c; } .callout.caution { --tint: #e5534b; }
.math.display { display: block; margin: 0 0 1em; overflow-x: auto; overflow-y: hidden; text-align: center; }
.math-error { color: #e5534b; font: 12.5px ui-monospace, Menlo, monospace; }
pre.mermaid { background: none; border: 0; padding: 0; color: var(--muted); font: 12px/1.5 ui-monospace, Menlo, monospace; }
.diagram { margin: 0 0 1em; text-align: center;
  --vask-bg: transparent; --vask-fg: var(--text); --vask-muted: var(--muted); --vask-line: var(--muted);
  --vask-surface: var(--code); --vask-surface-alt: color-mix(in srgb, var(--code) 60%, var(--border));
  --vask-border: var(--border); --vask-accent: var(--accent);
  --vask-font: -apple-system, BlinkMacSystemFont, sans-serif; --vask-radius: 6px; }
.diagram svg { max-width: 100%; height: auto; }
.diagram-error { text-align: left; white-space: pre-wrap; color: #e5534b; font: 12px/1.5 ui-monospace, Menlo, monospace; border: 1px solid var(--border); border-radius: 8px; padding: 10px 14px; }
sup.footnote-ref { font-size: .75em; line-height: 0; }
section.footnotes { margin-top: 2.5em; padding-top: 1em; border-top: 1px solid var(--border); color: var(--muted); font-size: 13px; }
section.footnotes p { display: inline; }
a.footnote-back { margin-left: .4em; }
)css");
    // Callers get the shared string itself; page() only reads it while concatenating.
    return sheet;
}

} // namespace MarkdownRenderer
