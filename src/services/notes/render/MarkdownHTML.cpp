/*
 * Turns a parsed note into HTML by appending to one string as the walk reaches each node;
 * container nodes write an opening tag, descend into their children and write the closing tag.
 * Some state outlives a single call: the heading slugs used so far, and the alignments, column and
 * head flag that table cells read. Task items depart from plain appending: their finished content
 * is cut off the end of the output, its date, repeat and priority fields are replaced by chips,
 * and it is appended again. Since state and output pile up, a second document needs a new writer.
 */
#include "services/notes/render/MarkdownHTML.h"

#include "services/notes/TaskDates.h"
#include "services/notes/render/Callout.h"
#include "services/notes/render/NoteCodeHighlighting.h"
#include "services/preview/PreviewKind.h"
#include "support/HtmlText.h"
#include "support/Paths.h"

#include <QLocale>
#include <QTextBoundaryFinder>

#include <charconv>

namespace {

void appendNumber(std::string& out, long long value)
{
    // Large enough for any 64-bit value, which takes 20 characters at most with its sign. to_chars
    // writes no terminator, hence the append up to result.ptr.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// The anchor text of a heading: lower case; letters, numbers, spaces, "-" and
// "_" kept (a character counts by its first scalar); spaces become "-".
QString headingSlug(const std::string& plain)
{
    // Lower case is applied first because it can change the length; the boundaries below are then
    // positions in the text that is copied. "What's New?" becomes "whats-new".
    const QString text = QString::fromUtf8(plain).toLower();
    QString slug;
    slug.reserve(text.size());
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = graphemes.toNextBoundary();
        // The finder returns -1 when it has no further boundary. Taking the rest of the text then
        // ensures that the loop moves on and ends.
        if (end <= start)
            end = text.size();
        const QStringView character = QStringView(text).mid(start, end - start);
        const char32_t first = character[0].isHighSurrogate() && character.size() > 1
                                   ? QChar::surrogateToUcs4(character[0], character[1])
                                   : character[0].unicode();
        // The first scalar decides for the whole character, so a letter keeps the combining marks
        // that follow it. Punctuation is dropped without a replacement.
        if (first == U' ')
            slug += u'-';
        else if (first == U'-' || first == U'_' || QChar::isLetterOrNumber(first))
            slug += character;
        start = end;
    }
    return slug;
}

// Describes one kind of date chip: "key" becomes a CSS class, "label" the visible word, and
// "canBeLate" tells whether a past day is marked as late.
struct TaskDateField {
    const char* key;
    const char* label;
    bool canBeLate;
};

// "name" is the text shown on the chip, "level" the CSS class that goes with it.
struct TaskPriorityField {
    const char* name;
    const char* level;
};

// The markers must match the alternatives in taskDate(). No value means that taskChips() drops the
// field from the page.
std::optional<TaskDateField> taskDateField(const QString& marker)
{
    if (marker == QStringLiteral("📅"))
        return TaskDateField{"due", "Due", true};
    if (marker == QStringLiteral("⏳"))
        return TaskDateField{"scheduled", "Scheduled", true};
    if (marker == QStringLiteral("🛫"))
        return TaskDateField{"start", "Starts", false};
    if (marker == QStringLiteral("✅"))
        return TaskDateField{"done", "Done", false};
    return std::nullopt; // ➕: the creation date is left out of the page
}

TaskPriorityField taskPriorityField(const QString& marker)
{
    if (marker == QStringLiteral("🔺"))
        return {"Highest", "highest"};
    if (marker == QStringLiteral("⏫"))
        return {"High", "high"};
    if (marker == QStringLiteral("🔼"))
        return {"Medium", "medium"};
    if (marker == QStringLiteral("🔽"))
        return {"Low", "low"};
    // Reached for the one marker of taskPriority() that is not tested above, ⏬.
    return {"Lowest", "lowest"};
}

// Every match of the expression in the text replaced by what `chip` makes of
// its groups, from the last match to the first.
template <typename Chip>
QString replaceTaskFields(const QString& text, const QRegularExpression& expression, Chip chip)
{
    QList<QRegularExpressionMatch> matches;
    auto iterator = expression.globalMatch(text);
    while (iterator.hasNext())
        matches.append(iterator.next());
    if (matches.isEmpty())
        return text;
    QString out = text;
    // Going backwards keeps the stored positions valid. With matches at 5 and 20, replacing the
    // one at 20 first leaves position 5 where it was, whatever the length of the chip.
    for (qsizetype i = matches.size() - 1; i >= 0; --i) {
        const QRegularExpressionMatch& match = matches[i];
        out.replace(match.capturedStart(), match.capturedLength(), chip(match));
    }
    return out;
}

} // namespace

MarkdownHTML::MarkdownHTML(qint64 lineOffset, QDateTime today)
    : m_lineOffset(lineOffset), m_today(std::move(today))
{
}

// MARK: Escaping

void MarkdownHTML::appendEscaped(std::string& out, std::string_view text)
{
    // Copies whole runs between special characters. For "a<b" it appends "a", then "&lt;", and the
    // tail "b" after the loop. Working on bytes is fine for UTF-8, as every byte of a multi-byte
    // character is above the ASCII range.
    size_t from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char* entity = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : nullptr;
        if (!entity)
            continue;
        out.append(text.data() + from, i - from);
        out += entity;
        from = i + 1;
    }
    out.append(text.data() + from, text.size() - from);
}

void MarkdownHTML::appendAttribute(std::string& out, std::string_view text)
{
    size_t from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Needed for values between double quotes, where a bare quote would end the attribute
        // early.
        const char* entity =
            c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&quot;" : nullptr;
        if (!entity)
            continue;
        out.append(text.data() + from, i - from);
        out += entity;
        from = i + 1;
    }
    out.append(text.data() + from, text.size() - from);
}

QString MarkdownHTML::escape(const QString& text)
{
    return HtmlText::escaped(text);
}

// MARK: Blocks

void MarkdownHTML::wrapChildren(const MarkdownNode& node, std::string_view open, std::string_view close)
{
    m_html += open;
    descend(node);
    m_html += close;
}

void MarkdownHTML::visitDocument(const MarkdownNode& node)
{
    descend(node);
}

void MarkdownHTML::visitHeading(const MarkdownNode& node)
{
    // The slug comes from the heading's plain text, so emphasis or links in a heading leave no
    // markup in its anchor.
    const QString slug = headingSlug(node.plainText());
    QString id = slug;
    const auto found = m_headingIDs.find(slug);
    // The map holds how often a slug has been repeated. Three headings "Intro" get the ids
    // "intro", "intro-1" and "intro-2", so adding a repeated heading at the end leaves earlier
    // anchors alone.
    if (found == m_headingIDs.end()) {
        m_headingIDs.insert(slug, 0);
    } else {
        *found += 1;
        id = slug + u'-' + QString::number(*found);
    }
    // The clamp keeps the level a single digit, from '1' to '6', and so a valid heading tag.
    const char level = char('0' + std::clamp(node.headingLevel(), 1, 6));
    m_html += "<h";
    m_html += level;
    m_html += " id=\"";
    appendAttribute(m_html, id.toStdString());
    m_html += "\">";
    descend(node);
    m_html += "</h";
    m_html += level;
    m_html += ">\n";
}

void MarkdownHTML::visitParagraph(const MarkdownNode& node)
{
    wrapChildren(node, "<p>", "</p>\n");
}

void MarkdownHTML::visitBlockQuote(const MarkdownNode& node)
{
    const std::optional<Callout> callout = Callout::from(node);
    if (!callout) {
        wrapChildren(node, "<blockquote>\n", "</blockquote>\n");
        return;
    }
    m_html += "<div class=\"callout ";
    m_html += callout->kind.toStdString();
    m_html += "\"><div class=\"callout-title\">";
    appendEscaped(m_html, callout->title.toStdString());
    m_html += "</div>\n";
    // What the callout leaves over of its first paragraph is written as a paragraph of its own;
    // with nothing left, no empty paragraph appears.
    if (!callout->rest.isEmpty()) {
        m_html += "<p>";
        for (const MarkdownNode& inline_ : callout->rest)
            visit(inline_);
        m_html += "</p>\n";
    }
    // The walk starts at the second child, because the first one has already been written as title
    // and rest.
    const MarkdownNode first = node.firstChild();
    for (MarkdownNode child = first.nextSibling(); !child.isNull(); child = child.nextSibling())
        visit(child);
    m_html += "</div>\n";
}

void MarkdownHTML::visitCodeBlock(const MarkdownNode& node)
{
    const std::string_view info = node.info();
    std::string_view word;
    // Only the first word of the info string names the language: "  cpp demo" gives "cpp". An info
    // string that is empty or all spaces leaves the word empty, and the class is omitted.
    const size_t begin = info.find_first_not_of(' ');
    if (begin != std::string_view::npos) {
        const size_t end = info.find(' ', begin);
        word = info.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
    }
    std::string_view code = node.literal();
    // Diagram source is escaped but not highlighted, since added spans would mix with the diagram
    // text. The length test comes first so that the comparison reads exactly seven characters;
    // "Mermaid" matches as well.
    if (word.size() == 7 && QByteArrayView(word.data(), 7).compare("mermaid", Qt::CaseInsensitive) == 0) {
        m_html += "<pre class=\"mermaid\">";
        appendEscaped(m_html, code);
        m_html += "</pre>\n";
        return;
    }
    m_html += "<pre><code";
    if (!word.empty()) {
        m_html += " class=\"language-";
        appendAttribute(m_html, word);
        m_html += '"';
    }
    m_html += '>';
    // Drops the one line feed that ends the block, so that no blank last line shows. Blank lines
    // the writer left before it remain.
    if (!code.empty() && code.back() == '\n')
        code.remove_suffix(1);
    NoteCodeHighlighting::appendHTML(m_html, code, word);
    m_html += "</code></pre>\n";
}

bool MarkdownHTML::isTight(const MarkdownNode& list)
{
    std::optional<int> previousEnd;
    for (MarkdownNode item = list.firstChild(); !item.isNull(); item = item.nextSibling()) {
        const std::optional<MarkdownSourceRange> itemRange = item.range();
        if (!itemRange)
            continue;
        if (previousEnd && *previousEnd + 1 < itemRange->firstLine)
            return false;
        std::optional<int> childEnd;
        for (MarkdownNode child = item.firstChild(); !child.isNull(); child = child.nextSibling()) {
            const std::optional<MarkdownSourceRange> childRange = child.range();
            if (!childRange)
                continue;
            if (childEnd && *childEnd + 1 < childRange->firstLine)
                return false;
            childEnd = childRange->lastLine;
        }
        // The end of the last child is preferred to the end of the item, because an item range
        // that ran on over blank lines would hide the gap before the next item. Items and children
        // without a range are skipped and decide nothing.
        previousEnd = childEnd ? *childEnd : itemRange->lastLine;
    }
    return true;
}

void MarkdownHTML::visitUnorderedList(const MarkdownNode& node)
{
    wrapChildren(node, isTight(node) ? "<ul class=\"tight\">\n" : "<ul>\n", "</ul>\n");
}

void MarkdownHTML::visitOrderedList(const MarkdownNode& node)
{
    m_html += "<ol";
    const unsigned start = node.listStart();
    // HTML counts from 1 by default, so the attribute is written only for another start, 0
    // included.
    if (start != 1) {
        m_html += " start=\"";
        appendNumber(m_html, start);
        m_html += '"';
    }
    if (isTight(node))
        m_html += " class=\"tight\"";
    // The ">" finishes the "<ol" begun above, once the optional attributes are in place.
    wrapChildren(node, ">\n", "</ol>\n");
}

void MarkdownHTML::visitListItem(const MarkdownNode& node)
{
    const MarkdownCheckbox checkbox = node.checkbox();
    const std::optional<MarkdownSourceRange> range = node.range();
    // Without a source range there is no line for the box to link to, so such a task is written as
    // a plain item.
    if (checkbox == MarkdownCheckbox::none || !range) {
        wrapChildren(node, "<li>", "</li>\n");
        return;
    }
    const bool done = checkbox == MarkdownCheckbox::ticked;
    m_html += done ? "<li class=\"task done\">" : "<li class=\"task\">";
    m_html += "<a class=\"task-box\" href=\"tollin-task:";
    appendNumber(m_html, range->firstLine + m_lineOffset);
    m_html += done ? "\" title=\"Mark as not done\"></a>" : "\" title=\"Mark as done\"></a>";
    // Marks where the item's content begins, so that it can be taken back and replaced after the
    // children are written. Nested tasks have their chips by then, made with their own done state.
    const size_t contentStart = m_html.size();
    descend(node);
    const std::string_view content = std::string_view(m_html).substr(contentStart);
    if (holdsTaskMarker(content)) {
        // "content" is a view into m_html. It has to be converted to a string of its own before
        // the resize and append below change that buffer.
        const QString chips = taskChips(QString::fromUtf8(content.data(), qsizetype(content.size())), done, m_today);
        m_html.resize(contentStart);
        m_html += chips.toStdString();
    }
    m_html += "</li>\n";
}

// MARK: Tables

void MarkdownHTML::visitTable(const MarkdownNode& node)
{
    // Kept for the cells, which are visited later and look up their alignment by column.
    m_tableAlignments = node.columnAlignments();
    wrapChildren(node, "<table>\n", "</table>\n");
}

void MarkdownHTML::visitTableHead(const MarkdownNode& node)
{
    // Makes the cells below come out as "th". The head writes its own "<tr>", so it also has to
    // reset the column, as visitTableRow() does for the other rows.
    m_inTableHead = true;
    m_tableColumn = 0;
    wrapChildren(node, "<thead><tr>", "</tr></thead>\n");
    m_inTableHead = false;
}

void MarkdownHTML::visitTableBody(const MarkdownNode& node)
{
    // A table with nothing but a head gets no empty "tbody".
    if (node.firstChild().isNull())
        return;
    wrapChildren(node, "<tbody>\n", "</tbody>\n");
}

void MarkdownHTML::visitTableRow(const MarkdownNode& node)
{
    m_tableColumn = 0;
    wrapChildren(node, "<tr>", "</tr>\n");
}

void MarkdownHTML::visitTableCell(const MarkdownNode& node)
{
    const unsigned columnSpan = node.columnSpan();
    const unsigned rowSpan = node.rowSpan();
    // A span of 0 means the cell has no place of its own in the output: nothing is written and the
    // column does not move.
    if (columnSpan == 0 || rowSpan == 0)
        return;
    const char* tag = m_inTableHead ? "th" : "td";
    m_html += '<';
    m_html += tag;
    // A cell beyond the known columns, or one in a column without a set alignment, gets no style.
    // The bounds test must come before the lookup.
    if (m_tableColumn >= 0 && m_tableColumn < m_tableAlignments.size() && m_tableAlignments[m_tableColumn]) {
        m_html += " style=\"text-align: ";
        switch (*m_tableAlignments[m_tableColumn]) {
        case MarkdownAlignment::left: m_html += "left"; break;
        case MarkdownAlignment::center: m_html += "center"; break;
        case MarkdownAlignment::right: m_html += "right"; break;
        }
        m_html += '"';
    }
    if (columnSpan > 1) {
        m_html += " colspan=\"";
        appendNumber(m_html, columnSpan);
        m_html += '"';
    }
    if (rowSpan > 1) {
        m_html += " rowspan=\"";
        appendNumber(m_html, rowSpan);
        m_html += '"';
    }
    // Moves on by the span, after the alignment has been read. A cell spanning 2 columns at column
    // 0 uses alignment 0, and the next cell written uses alignment 2.
    m_tableColumn += columnSpan;
    m_html += '>';
    descend(node);
    m_html += "</";
    m_html += tag;
    m_html += '>';
}

void MarkdownHTML::visitThematicBreak(const MarkdownNode&)
{
    m_html += "<hr>\n";
}

void MarkdownHTML::visitHTMLBlock(const MarkdownNode& node)
{
    // Written without escaping, which would show the tags as text. The display math elements made
    // by MarkdownExtras rely on this.
    m_html += node.literal();
}

// MARK: Inlines

void MarkdownHTML::visitText(const MarkdownNode& node)
{
    appendEscaped(m_html, node.literal());
}

void MarkdownHTML::visitEmphasis(const MarkdownNode& node)
{
    wrapChildren(node, "<em>", "</em>");
}

void MarkdownHTML::visitStrong(const MarkdownNode& node)
{
    wrapChildren(node, "<strong>", "</strong>");
}

void MarkdownHTML::visitStrikethrough(const MarkdownNode& node)
{
    wrapChildren(node, "<del>", "</del>");
}

void MarkdownHTML::visitInlineCode(const MarkdownNode& node)
{
    m_html += "<code>";
    appendEscaped(m_html, node.literal());
    m_html += "</code>";
}

void MarkdownHTML::visitInlineHTML(const MarkdownNode& node)
{
    // Inline math arrives here as ready "span" tags and has to stay unescaped as well.
    m_html += node.literal();
}

void MarkdownHTML::visitSoftBreak(const MarkdownNode&)
{
    m_html += '\n';
}

void MarkdownHTML::visitLineBreak(const MarkdownNode&)
{
    m_html += "<br>\n";
}

void MarkdownHTML::visitLink(const MarkdownNode& node)
{
    const std::string_view destination = node.destination();
    // Query and fragment are cut off before the file name is examined; without either the whole
    // destination is the path. "docs/report.pdf#page=2" gives "docs/report.pdf".
    const std::string_view path = destination.substr(0, destination.find_first_of("?#"));
    // A colon is read as the end of a scheme, so such a destination is not a file, except with
    // "file:". A destination starting with "#" stays within the page.
    const bool nonLocal = (destination.find(':') != std::string_view::npos && !destination.starts_with("file:")) ||
                          destination.starts_with('#');
    bool note = false;
    if (!path.empty()) {
        std::string_view name = path;
        // Trailing slashes go first, so that "docs/archive/" yields the name "archive" and not an
        // empty one.
        while (name.size() > 1 && name.back() == '/')
            name.remove_suffix(1);
        name = name.substr(name.rfind('/') == std::string_view::npos ? 0 : name.rfind('/') + 1);
        const QString extension = Paths::extension(QString::fromUtf8(name.data(), qsizetype(name.size())));
        note = !extension.isEmpty() && PreviewKind::markdownExtensions().contains(extension);
    }
    m_html += "<a href=\"";
    appendAttribute(m_html, destination);
    m_html += '"';
    // The classes exclude each other. A wiki link is tested first; "file" is left for local paths
    // whose extension is not in the Markdown list, and links to other notes or to the web get no
    // class.
    if (destination.starts_with("tollin-wiki:"))
        m_html += " class=\"wiki\"";
    else if (!nonLocal && !note && !path.empty())
        m_html += " class=\"file\"";
    if (!node.title().empty()) {
        m_html += " title=\"";
        appendAttribute(m_html, node.title());
        m_html += '"';
    }
    wrapChildren(node, ">", "</a>");
}

void MarkdownHTML::visitImage(const MarkdownNode& node)
{
    m_html += "<img src=\"";
    appendAttribute(m_html, node.destination());
    m_html += "\" alt=\"";
    // The children are not visited: an attribute can hold no markup, so their plain text serves as
    // the alternative text.
    appendAttribute(m_html, node.plainText());
    m_html += '"';
    if (!node.title().empty()) {
        m_html += " title=\"";
        appendAttribute(m_html, node.title());
        m_html += '"';
    }
    m_html += " loading=\"lazy\">";
}

void MarkdownHTML::visitTooDeep(const MarkdownNode& node)
{
    appendEscaped(m_html, node.plainText());
}

// MARK: Task chips

bool MarkdownHTML::holdsTaskMarker(std::string_view html)
{
    // 📅 ⏳ 🛫 ✅ 🔁 ➕ 🔺 ⏫ 🔼 🔽 ⏬ in UTF-8: three bytes from E2, four from F0 9F.
    for (size_t i = 0; i < html.size(); ++i) {
        // Works on the UTF-8 bytes so that items without a marker skip the conversion and the
        // expressions in taskChips(). A marker added to those expressions must be added here too,
        // or its chips do not appear in items without another marker. The length tests keep a
        // sequence cut off at the end from being read past.
        const auto byte = uchar(html[i]);
        if (byte == 0xE2 && i + 2 < html.size()) {
            const auto b1 = uchar(html[i + 1]), b2 = uchar(html[i + 2]);
            if ((b1 == 0x8F && (b2 == 0xB3 || b2 == 0xAB || b2 == 0xAC)) || (b1 == 0x9C && b2 == 0x85) ||
                (b1 == 0x9E && b2 == 0x95))
                return true;
        } else if (byte == 0xF0 && i + 3 < html.size() && uchar(html[i + 1]) == 0x9F) {
            const auto b2 = uchar(html[i + 2]), b3 = uchar(html[i + 3]);
            if ((b2 == 0x93 && b3 == 0x85) || (b2 == 0x9B && b3 == 0xAB) ||
                (b2 == 0x94 && (b3 == 0x81 || b3 == 0xBA || b3 == 0xBC || b3 == 0xBD)))
                return true;
        }
    }
    return false;
}

const QRegularExpression& MarkdownHTML::taskDate()
{
    // Checks only the shape of the date, so "2024-13-45" matches too; taskChips() decides whether
    // it is a real day.
    static const QRegularExpression expression(QStringLiteral("(📅|⏳|🛫|✅|➕)\\s*(\\d{4}-\\d{2}-\\d{2})"));
    return expression;
}

const QRegularExpression& MarkdownHTML::taskRepeat()
{
    // The rule runs up to the next tag or marker. In "🔁 every day 🔺" the group is "every day " and
    // 🔺 is left for the priority pass.
    static const QRegularExpression expression(QStringLiteral("🔁\\s*([^<📅⏳🛫✅➕🔺⏫🔼🔽⏬]+)"));
    return expression;
}

const QRegularExpression& MarkdownHTML::taskPriority()
{
    // Takes in the white space before the marker, because the chip brings its own leading space.
    static const QRegularExpression expression(QStringLiteral("\\s*(🔺|⏫|🔼|🔽|⏬)"));
    return expression;
}

QString MarkdownHTML::taskChips(const QString& html, bool isDone, const QDateTime& today)
{
    // Days, not instants: a field's day is late when it lies before today's.
    const QDate todayDay = today.toLocalTime().date();
    const QLocale locale;
    QString out = replaceTaskFields(html, taskDate(), [&](const QRegularExpressionMatch& match) {
        const QString marker = match.captured(1);
        const QString dateText = match.captured(2);
        const std::optional<QDate> day = TaskDates::day(dateText);
        // Digits that give no day are put back as text, marker included, with one space between
        // them.
        if (!day)
            return marker + u' ' + dateText;
        const std::optional<TaskDateField> field = taskDateField(marker);
        if (!field)
            return QString();
        // Only open tasks can be late, and only for due and scheduled dates. With today at
        // 2024-05-02, a due date of 2024-05-01 is late and one of 2024-05-02 is not.
        const bool late = !isDone && field->canBeLate && *day < todayDay;
        const QString label = QString::fromLatin1(field->label);
        const QString title = escape(label + u' ' + locale.toString(*day, QLocale::LongFormat));
        return QStringLiteral(" <span class=\"task-chip ") + QLatin1String(field->key) +
               (late ? QStringLiteral(" late") : QString()) + QStringLiteral("\" title=\"") + title +
               QStringLiteral("\">") + label + u' ' + escape(TaskDates::label(*day, todayDay)) + QStringLiteral("</span>");
    });
    out = replaceTaskFields(out, taskRepeat(), [](const QRegularExpressionMatch& match) {
        // The captured text comes from finished HTML and is escaped already; escaping it again
        // would turn "&amp;" into "&amp;amp;". The space after the chip makes up for the trimmed
        // one.
        return QStringLiteral(" <span class=\"task-chip repeat\" title=\"Repeats\">↻ ") + match.captured(1).trimmed() +
               QStringLiteral("</span> ");
    });
    out = replaceTaskFields(out, taskPriority(), [](const QRegularExpressionMatch& match) {
        const TaskPriorityField field = taskPriorityField(match.captured(1));
        return QStringLiteral(" <span class=\"task-chip priority ") + QLatin1String(field.level) +
               QStringLiteral("\" title=\"") + QLatin1String(field.name) + QStringLiteral(" priority\">") +
               QLatin1String(field.name) + QStringLiteral("</span>");
    });
    return out;
}
