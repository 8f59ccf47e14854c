/*
 * Takes math and footnotes out of a note's Markdown before it is parsed, and later writes the
 * footnotes section. The constructor splits the text into lines and goes over them in passes: it
 * rewrites math and collects definitions, then finds the order in which footnotes are referenced,
 * then puts numbered links in place of the references. The first pass lists the plain text lines,
 * and the later ones visit nothing else. Line indexes must hold throughout, so a used-up line is
 * emptied, not removed. footnotesHTML() sends each footnote's Markdown through this same rewrite,
 * the parser and MarkdownHTML.
 */
#include "services/notes/render/MarkdownExtras.h"

#include "platform/markdown/MarkdownDocument.h"
#include "services/notes/render/MarkdownHTML.h"

#include <QSet>

namespace {

// Covers the tab and the Unicode space separators, so a no-break space counts as blank too; a line
// feed does not.
bool isExtrasBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Only narrows the view: the result points into the caller's string and is valid while that string
// stays unchanged. A line of nothing but blanks gives an empty view.
QStringView trimmedLine(QStringView line)
{
    while (!line.isEmpty() && isExtrasBlank(line.front()))
        line = line.mid(1);
    while (!line.isEmpty() && isExtrasBlank(line.back()))
        line.chop(1);
    return line;
}

// A(x): escaped for an attribute. T(x) adds "&#10;" for line feeds.
QString extrasAttribute(const QString& value, bool tex)
{
    // The escape has to run before the replacements below. In the other order the "&" of "&quot;"
    // would itself be escaped, and a quote would end up as "&amp;quot;".
    QString out = MarkdownHTML::escape(value);
    out.replace(u'"', QLatin1String("&quot;"));
    if (tex)
        out.replace(u'\n', QLatin1String("&#10;"));
    return out;
}

// The TeX sits in an attribute of an empty element, so the Markdown parser finds no text in it to
// read as emphasis or links. With line feeds encoded, a formula of several lines still fits on one
// line.
QString displayElement(const QString& tex)
{
    return QStringLiteral("<div class=\"math display\" data-tex=\"") + extrasAttribute(tex, true) +
           QStringLiteral("\"></div>");
}

// Applies `rewrite` to the pieces of a line that stand outside inline code
// (the even pieces between backticks); the whole line when it has none.
template <typename Rewrite>
QString outsideInlineCode(const QString& line, Rewrite rewrite)
{
    if (!line.contains(u'`'))
        return rewrite(QStringView(line));
    QString out;
    out.reserve(line.size());
    qsizetype index = 0;
    // The split keeps empty pieces, so the index equals the number of backticks passed so far: "a
    // `b` c" gives "a ", "b" and " c", and pieces 0 and 2 are rewritten. Pieces go to the callback
    // from left to right, which the reference counting relies on.
    for (const QStringView piece : QStringView(line).split(u'`')) {
        if (index > 0)
            out += u'`';
        if (index % 2 == 0)
            out += rewrite(piece);
        else
            out += piece;
        ++index;
    }
    return out;
}

// Joins a surrogate pair into one code point, so that digits outside the basic plane are
// recognised as numbers. An unpaired surrogate is returned as it is; the index must lie inside the
// text.
char32_t scalarAt(QStringView text, qsizetype i)
{
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[i], text[i + 1]);
    return text[i].unicode();
}

} // namespace

const QRegularExpression& MarkdownExtras::definition()
{
    // Group 1 is the id, without "]" or white space, and group 2 the first line of the text.
    // "[^a]: Some text" gives "a" and "Some text"; just one blank after the colon is dropped.
    static const QRegularExpression expression(QStringLiteral("^\\[\\^([^\\]\\s]+)\\]:[ \\t]?(.*)$"));
    return expression;
}

const QRegularExpression& MarkdownExtras::reference()
{
    // The lookahead rejects "[^a]:", so the label of a definition is not taken for a reference to
    // it.
    static const QRegularExpression expression(QStringLiteral("\\[\\^([^\\]\\s]+)\\](?!:)"));
    return expression;
}

QString MarkdownExtras::inlineMath(QStringView piece, bool& found)
{
    if (!piece.contains(u'$'))
        return piece.toString();
    QString out;
    out.reserve(piece.size());
    const qsizetype n = piece.size();
    qsizetype p = 0;
    while (p < n) {
        const QChar c = piece[p];
        // An escaped dollar is copied together with its backslash, which leaves the escape for the
        // Markdown parser to resolve, and it cannot open a formula.
        if (c == u'\\' && p + 1 < n && piece[p + 1] == u'$') {
            out += piece.mid(p, 2);
            p += 2;
            continue;
        }
        if (c != u'$') {
            out += c;
            ++p;
            continue;
        }
        // An opening dollar needs a character other than a space or another dollar right after it.
        // This also ensures that a formula found below is not empty and that the character before
        // its closing dollar lies inside it.
        if (p + 1 >= n || piece[p + 1] == u' ' || piece[p + 1] == u'$') {
            out += c;
            ++p;
            continue;
        }
        qsizetype close = -1;
        for (qsizetype q = p + 1; q < n; ++q) {
            // A backslash hides the next character from the search, so "$a\$b$" closes at the last
            // dollar and its TeX is "a\$b".
            if (piece[q] == u'\\') {
                ++q;
                continue;
            }
            if (piece[q] == u'$') {
                close = q;
                break;
            }
        }
        // Keeps amounts of money as text. In "$5 and $6" the second dollar follows a space, so it
        // cannot close; in "$x$2" a digit follows it. Only the opening dollar is copied then, and
        // the scan goes on right behind it, so the rejected closing dollar gets its own chance to
        // open a formula.
        if (close < 0 || piece[close - 1] == u' ' ||
            (close + 1 < n && QChar::isNumber(scalarAt(piece, close + 1)))) {
            out += c;
            ++p;
            continue;
        }
        const QString tex = piece.mid(p + 1, close - p - 1).toString();
        out += QStringLiteral("<span class=\"math\" data-tex=\"") + extrasAttribute(tex, true) +
               QStringLiteral("\"></span>");
        found = true;
        p = close + 1;
    }
    return out;
}

QString MarkdownExtras::replaceReferences(QStringView piece, const QHash<QString, int>& numbers,
                                          QHash<QString, int>& seen)
{
    if (!piece.contains(QLatin1String("[^")))
        return piece.toString();
    QString out;
    qsizetype copied = 0;
    auto iterator = reference().globalMatch(piece);
    while (iterator.hasNext()) {
        const QRegularExpressionMatch match = iterator.next();
        const QString id = match.captured(1);
        const auto number = numbers.constFind(id);
        // An id without a definition stays as typed. "copied" does not move here, so the text is
        // picked up by the next copy or by the one after the loop.
        if (number == numbers.constEnd())
            continue;
        // The count makes each link id unique: the first reference to "a" gets "fnref-a", the
        // second "fnref-a-2". The first has no suffix because the back link in footnotesHTML()
        // points to that plain form.
        const int k = ++seen[id];
        const QString anchor = extrasAttribute(id, false);
        out += piece.mid(copied, match.capturedStart() - copied);
        out += QStringLiteral("<sup class=\"footnote-ref\"><a href=\"#fn-") + anchor + QStringLiteral("\" id=\"fnref-") +
               anchor + (k > 1 ? u'-' + QString::number(k) : QString()) + QStringLiteral("\">") +
               QString::number(*number) + QStringLiteral("</a></sup>");
        copied = match.capturedEnd();
    }
    out += piece.mid(copied);
    return out;
}

MarkdownExtras::MarkdownExtras(const QString& markdown)
{
    // Without a dollar or "[^" there is nothing to rewrite, so the text is taken over whole and
    // the footnotes stay empty.
    if (!markdown.contains(u'$') && !markdown.contains(QLatin1String("[^"))) {
        text = markdown;
        return;
    }
    QStringList lines = markdown.split(u'\n');
    QString fence;
    qsizetype mathStart = -1;
    QHash<QString, QString> definitions;
    QStringList definitionOrder;
    QList<qsizetype> textLines;

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView t = trimmedLine(lines[i]);
        // The fence test comes first, so dollars and footnote marks inside fenced code are not
        // looked at. These lines also stay out of textLines, which keeps the later passes away
        // from them.
        if (!fence.isEmpty()) {
            if (t.startsWith(fence))
                fence.clear();
            continue;
        }
        if (t.startsWith(QLatin1String("```")) || t.startsWith(QLatin1String("~~~"))) {
            fence = t.left(3).toString();
            continue;
        }
        if (mathStart >= 0) {
            if (t == QLatin1String("$$")) {
                QStringList tex;
                for (qsizetype j = mathStart + 1; j < i; ++j)
                    tex.append(lines[j]);
                lines[mathStart] = displayElement(tex.join(u'\n'));
                // Emptying the lines down to the closing "$$" keeps later line numbers right,
                // which the task links written by MarkdownHTML depend on. The empty line after the
                // element also ends the HTML block for a CommonMark parser.
                for (qsizetype j = mathStart + 1; j <= i; ++j)
                    lines[j].clear();
                mathStart = -1;
            }
            continue;
        }
        if (t == QLatin1String("$$")) {
            mathStart = i;
            continue;
        }
        // Five characters is the shortest formula on one line: "$$x$$" has size 5 and yields the 1
        // character from position 2. "$$$$" has no content and does not qualify.
        if (t.size() >= 5 && t.startsWith(QLatin1String("$$")) && t.endsWith(QLatin1String("$$"))) {
            // The view t points into the line being replaced, so it must not be used after this
            // assignment.
            lines[i] = displayElement(t.mid(2, t.size() - 4).toString());
            continue;
        }
        // Tests the untrimmed line: a definition has to begin in the first column.
        if (lines[i].startsWith(QLatin1String("[^"))) {
            const QRegularExpressionMatch match = definition().match(lines[i]);
            if (match.hasMatch()) {
                const QString id = match.captured(1);
                QStringList body{match.captured(2)};
                lines[i].clear();
                qsizetype j = i + 1;
                // Lines indented by four spaces or a tab continue the definition and lose their
                // indent. "[^a]: one" followed by "    two" gives the text "one" and "two" on
                // separate lines, and both source lines become empty.
                while (j < lines.size() && (lines[j].startsWith(QLatin1String("    ")) || lines[j].startsWith(u'\t'))) {
                    body.append(trimmedLine(lines[j]).toString());
                    lines[j].clear();
                    ++j;
                }
                // With a repeated id the last text wins, but the id keeps the place of its first
                // definition.
                if (!definitions.contains(id))
                    definitionOrder.append(id);
                definitions.insert(id, body.join(u'\n'));
                // Steps back by one because the loop's own increment then lands on the first line
                // after the definition.
                i = j - 1;
                continue;
            }
        }
        if (lines[i].contains(u'$')) {
            bool found = false;
            lines[i] = outsideInlineCode(lines[i], [&](QStringView piece) { return inlineMath(piece, found); });
        }
        textLines.append(i);
    }

    if (!definitions.isEmpty() && !textLines.isEmpty()) {
        QStringList referenced;
        QSet<QString> isReferenced;
        for (const qsizetype i : std::as_const(textLines)) {
            if (!lines[i].contains(QLatin1String("[^")))
                continue;
            // Used here only to visit the pieces outside inline code. The callback returns an
            // empty string because the helper needs a result, and the joined text is dropped.
            outsideInlineCode(lines[i], [&](QStringView piece) {
                auto iterator = reference().globalMatch(piece);
                while (iterator.hasNext()) {
                    const QString id = iterator.next().captured(1);
                    if (definitions.contains(id) && !isReferenced.contains(id)) {
                        referenced.append(id);
                        isReferenced.insert(id);
                    }
                }
                return QString();
            });
        }
        // Referenced footnotes come first, in order of first mention, then the others in order of
        // definition. With a, b and c defined and the text citing c, then a, the numbers are c 1,
        // a 2 and b 3.
        for (const QString& id : std::as_const(referenced))
            footnotes.append(Footnote{id, definitions.value(id)});
        for (const QString& id : std::as_const(definitionOrder)) {
            if (!isReferenced.contains(id))
                footnotes.append(Footnote{id, definitions.value(id)});
        }
    }

    if (!footnotes.isEmpty()) {
        QHash<QString, int> numbers;
        for (qsizetype n = 0; n < footnotes.size(); ++n)
            numbers.insert(footnotes[n].id, int(n + 1));
        // Shared by all lines, so a second reference far down the note still gets the suffix "-2".
        QHash<QString, int> seen;
        for (const qsizetype i : std::as_const(textLines)) {
            if (lines[i].contains(QLatin1String("[^")))
                lines[i] = outsideInlineCode(lines[i], [&](QStringView piece) {
                    return replaceReferences(piece, numbers, seen);
                });
        }
    }
    text = lines.join(u'\n');
}

QString MarkdownExtras::footnotesHTML() const
{
    if (footnotes.isEmpty())
        return {};
    QString out = QStringLiteral("<section class=\"footnotes\"><ol>\n");
    for (const Footnote& footnote : footnotes) {
        const QString anchor = extrasAttribute(footnote.id, false);
        // A footnote may hold math of its own, so its text gets the same rewrite before parsing.
        // Only the rewritten text is used, which means sections do not nest.
        const MarkdownExtras inner(footnote.text);
        const MarkdownDocument document = MarkdownDocument::parse(inner.text.toStdString());
        MarkdownHTML writer(0);
        writer.visit(document.root());
        // The "fn-" and "fnref-" ids must be built just as in replaceReferences(), or the links
        // between text and footnote lose their targets.
        out += QStringLiteral("<li id=\"fn-") + anchor + QStringLiteral("\">") + QString::fromStdString(writer.html()) +
               QStringLiteral("<a class=\"footnote-back\" href=\"#fnref-") + anchor +
               QStringLiteral("\" title=\"Back to text\">↩</a></li>\n");
    }
    out += QStringLiteral("</ol></section>\n");
    return out;
}
