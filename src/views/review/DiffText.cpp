/*
 * Turns the text of a unified diff into typed rows and shows them in a scrolling view, with a
 * message laid over it while the text is empty. A line reader walks the text, and `lines` sorts
 * what it yields into file, hunk, note and body rows, tracking whether it is inside a file header.
 * `setDiff` ties this together: it stores the text, parses it, hands the rows to the view and
 * decides whether the message shows. The parser keeps no state between calls.
 */
#include "views/review/DiffText.h"

#include "services/git/GitQuoting.h"
#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/ReviewText.h"
#include "views/review/DiffRowsView.h"

#include <algorithm>

namespace {

bool diffStarts(QStringView line, QLatin1StringView prefix)
{
    return line.startsWith(prefix);
}

// The lines of a text one by one, without splitting it whole first; a
// carriage return before a line feed is dropped.
class DiffLineReader {
public:
    explicit DiffLineReader(QStringView text) : m_text(text) {}
    bool next(QStringView& line)
    {
        if (m_done)
            return false;
        // With no line feed left, `end` is -1 and the rest of the text is the last line. "a\nb"
        // gives "a" and "b"; "a\n" gives "a" and then an empty line.
        const qsizetype end = m_text.indexOf(u'\n', m_start);
        line = m_text.sliced(m_start, (end < 0 ? m_text.size() : end) - m_start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        m_done = end < 0;
        m_start = end + 1;
        return true;
    }

private:
    // A view, not a copy: the text must outlive the reader and the lines it hands out, so `lines`
    // copies what it keeps.
    QStringView m_text;
    qsizetype m_start = 0;
    bool m_done = false;
};

// The file a header names, from what follows "diff --git ": the path after
// " b/", git's quoting undone. A quoted path (one holding a control
// character, a quote or a backslash) ends the line; before it stands the
// old path, quoted as well or without any double quote.
QString headerName(QStringView paths)
{
    // For "a/x.txt b/x.txt" the last " b/" is at 7, so the name starts at 10: "x.txt".
    if (!paths.endsWith(u'"')) {
        const qsizetype b = paths.lastIndexOf(u" b/");
        return (b >= 0 ? paths.sliced(b + 3) : paths).toString();
    }
    // An unquoted old path holds no double quote, so the first one opens the new path: in `a/x
    // "b/y"` that is index 4. The `min` below keeps the slice in range if the old path's quote
    // runs to the end.
    const qsizetype start = paths.startsWith(u'"') ? GitQuoting::quotedEnd(paths, 0) + 1 : paths.indexOf(u'"');
    const QString name = GitQuoting::unquoted(paths.sliced(std::min(start, paths.size())));
    // The "b/" stands inside the quotes, so it can be cut only after unquoting.
    return name.startsWith(QLatin1StringView("b/")) ? name.mid(2) : name;
}

} // namespace

QList<DiffText::Row> DiffText::lines(const QString& diff)
{
    QList<Row> rows;
    bool seenHeader = false;
    bool inFileHeader = false; // between "diff --git" and its first "@@"
    // Counts body rows only. File, hunk and note rows come on top, so the result can be longer
    // than `rowLimit`.
    int bodyRows = 0;
    DiffLineReader reader(diff);
    for (QStringView line; reader.next(line);) {
        if (diffStarts(line, QLatin1StringView("diff --git "))) {
            rows.append({Kind::file, headerName(line.sliced(11))});
            seenHeader = inFileHeader = true;
            continue;
        }
        // Body lines in a diff carry a leading '+', '-' or space, so "@@" or "diff --git" in the
        // first column can't be file content.
        if (line.startsWith(u"@@")) {
            rows.append({Kind::hunk, line.toString()});
            seenHeader = true;
            inFileHeader = false;
            continue;
        }
        if (!seenHeader)
            continue;
        // Past the first "@@" these rules must not apply: a removed line "-- old" arrives as "---
        // old" and would be dropped. A header line that no rule below knows falls through and
        // becomes a body row.
        if (inFileHeader) {
            static const QLatin1StringView dropped[] = {
                QLatin1StringView("index "),    QLatin1StringView("--- "),     QLatin1StringView("+++ "),
                QLatin1StringView("similarity index"), QLatin1StringView("old mode"), QLatin1StringView("new mode"),
                QLatin1StringView("dissimilarity"),    QLatin1StringView("rename to ")};
            if (std::any_of(std::begin(dropped), std::end(dropped), [&](QLatin1StringView p) { return diffStarts(line, p); }))
                continue;
            if (diffStarts(line, QLatin1StringView("new file mode"))) {
                rows.append({Kind::note, QStringLiteral("New file")});
                continue;
            }
            if (diffStarts(line, QLatin1StringView("deleted file mode"))) {
                rows.append({Kind::note, QStringLiteral("Deleted")});
                continue;
            }
            if (diffStarts(line, QLatin1StringView("rename from "))) {
                rows.append({Kind::note, QStringLiteral("Renamed from ") + GitQuoting::unquoted(line.sliced(12))});
                continue;
            }
            if (diffStarts(line, QLatin1StringView("Binary files"))) {
                rows.append({Kind::note, QStringLiteral("Binary file")});
                continue;
            }
        }
        const Kind kind = line.startsWith(u'+') ? Kind::added : line.startsWith(u'-') ? Kind::removed : Kind::context;
        rows.append({kind, line.toString()});
        if (++bodyRows >= rowLimit)
            break;
    }
    if (seenHeader)
        return rows;

    // No header at all: the text line by line.
    rows.clear();
    // The reader yields one empty line even for an empty text, which would leave a blank row here.
    if (diff.isEmpty())
        return rows;
    DiffLineReader plain(diff);
    for (QStringView line; rows.size() < rowLimit && plain.next(line);)
        rows.append({line.startsWith(u'+') ? Kind::added : Kind::context, line.toString()});
    return rows;
}

DiffText::DiffText(QString diff, QString emptyMessage, QWidget* parent)
    : QWidget(parent), m_emptyMessage(std::move(emptyMessage)), m_view(new DiffRowsView(this)),
      m_message(new ReviewText(m_emptyMessage, -1, QFont::Normal, Theme::textTertiary, Qt::ElideRight, this))
{
    // A message from git can be long: it wraps whole, a long word too.
    m_message->setMaximumLines(0);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setContentsMargins(14, 0, 14, 0);
    ControlStyle::followTheme(this, [this] { restyle(); });
    restyle();
    setDiff(diff);
}

void DiffText::setDiff(const QString& diff)
{
    // `m_built` lets the first call through: an empty diff equals the fresh `m_diff`, yet the
    // message's visibility still has to be set.
    if (diff == m_diff && m_built)
        return;
    m_diff = diff;
    m_built = true;
    m_rows = lines(m_diff);
    m_view->setRows(m_rows);
    m_message->setVisible(showsEmptyMessage());
}

void DiffText::setEmptyMessage(const QString& message)
{
    // Changes the words only. Whether they show depends on the diff being empty, so a text set
    // while a diff is shown stays out of sight.
    m_emptyMessage = message;
    m_message->setText(message);
}

bool DiffText::showsEmptyMessage() const
{
    return m_diff.isEmpty();
}

void DiffText::restyle()
{
    m_view->restyle();
    m_view->viewport()->update();
}

void DiffText::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout is used because the two children overlap: both fill the widget, with the message
    // on top.
    m_view->setGeometry(rect());
    m_message->setGeometry(rect());
    m_message->raise();
}
