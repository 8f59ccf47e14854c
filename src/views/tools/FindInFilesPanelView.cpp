/*
 * Turns the search model's results into a flat list of rows and sends typing, keys and clicks back
 * to that model. Edits in the field and the two toggles go straight to `FindInFilesPanel`; its
 * signals come back to `followResults`, which rebuilds `m_lines`, and to `followHighlight`, which
 * scrolls and repaints. `m_lines` is the link between the two sides: the list knows rows by
 * number, and painting and clicking look that number up there. The model counts matches across all
 * files with one flat index, so a row's match is found as `fileStart(file) + match`.
 */
#include "views/tools/FindInFilesPanelView.h"

#include "model/palette/PaletteState.h"
#include "model/panels/PanelRequest.h"
#include "model/tools/FindInFilesPanel.h"
#include "model/window/WindowState.h"
#include "records/FileCategory.h"
#include "services/themes/Theme.h"
#include "views/controls/indicators/KeyHint.h"
#include "views/controls/indicators/Spinner.h"
#include "views/controls/indicators/SymbolView.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/layout/ToolRowList.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/ReviewText.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTextLayout>

namespace {

constexpr qreal findSymbolSize = 14;
constexpr int findLineNumberWidth = 44;
constexpr int findRowInset = 10;

// A toggle of the query row: its label in monospace on the selection colour while on.
class FindToggle : public QAbstractButton {
public:
    // The button is checkable, so a click flips its state and emits `toggled`, which the panel
    // view listens to. The fixed size suits labels of about two characters, as nothing here elides
    // the text.
    FindToggle(const QString& label, const QString& help, QWidget* parent) : QAbstractButton(parent)
    {
        setText(label);
        setToolTip(help);
        setCheckable(true);
        setFixedSize(30, 24);
        setCursor(Qt::PointingHandCursor);
        ControlStyle::followTheme(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // An unchecked toggle gets no background, so the card shows through and the state is told
        // by the fill and the text colour together.
        if (isChecked())
            ControlStyle::fillShape(painter, rect(), 6, QColor(Theme::selection));
        QFont font = ControlStyle::font(12, QFont::DemiBold);
        font.setStyleHint(QFont::Monospace);
        font.setFamily(QStringLiteral("monospace"));
        painter.setFont(font);
        painter.setPen(QColor(isChecked() ? Theme::accent : Theme::textTertiary));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The style hint lets Qt fall back to another fixed-width font when the named family is missing.
// Line numbers and match text both use this, at sizes one point apart.
QFont findMonospace(double size)
{
    QFont font = ControlStyle::font(size);
    font.setStyleHint(QFont::Monospace);
    font.setFamily(QStringLiteral("monospace"));
    return font;
}

// Key and label share a widget of their own, so they sit 5 apart while the footer's wider spacing
// separates one hint from the next.
void addFindHint(QHBoxLayout* row, const QString& key, const QString& label, QWidget* parent)
{
    auto* hint = new QWidget(parent);
    auto* line = Layouts::row(hint, 5);
    line->addWidget(new KeyHint(key, hint), 0, Qt::AlignVCenter);
    line->addWidget(new ReviewText(label, -1, QFont::Normal, Theme::textTertiary, Qt::ElideRight, hint), 0, Qt::AlignVCenter);
    row->addWidget(hint, 0, Qt::AlignVCenter);
}

} // namespace

// The close callback reads `m_panel` at the moment it is called. It is handed to the base before
// `m_panel` is set, so it must not run until construction has got past the initializers.
FindInFilesPanelView::FindInFilesPanelView(WindowState& window, QString folder, WindowFocus& focus, QWidget* parent)
    : ToolCard(window, focus,
               {.size = {780, 528}, .top = 70, .radius = 12, .dim = 0.18, .shadowOpacity = 0.25, .shadowBlur = 30,
                .shadowOffset = 12},
               [this] { m_panel->close(); }, parent, FocusTarget::palette()),
      m_panel(new FindInFilesPanel(window, std::move(folder), this))
{

    QHBoxLayout* query = addRow(52, 10);
    // `addRow` returns the layout; the widget that carries it is its parent, and the row's
    // controls are created as that widget's children.
    QWidget* row = query->parentWidget();
    query->addWidget(new SymbolView(QStringLiteral("text.magnifyingglass"), findSymbolSize, Theme::textTertiary, QSize(20, 20), row),
                    0, Qt::AlignVCenter);
    m_field = new QLineEdit(row);
    m_field->setFrame(false);
    m_field->setFont(ControlStyle::font(15));
    m_field->setPlaceholderText(QStringLiteral("Find in ") + PaletteState::abbreviate(m_panel->folder()));
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = m_field->palette();
    // A transparent base lets the card's own surface show behind the text instead of a
    // field-coloured box.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, QColor(Theme::text));
    palette.setColor(QPalette::PlaceholderText, QColor(Theme::textTertiary));
    m_field->setPalette(palette);
    // The filter sees keys before the line edit does, so the arrows, Return and Escape can drive
    // the list while the keyboard stays in the field.
    m_field->installEventFilter(this);
    setKeyboardWidget(m_field);
    // `textEdited` fires for the user's changes but not for `setText`, so filling the field from
    // code does not reach the model's query.
    connect(m_field, &QLineEdit::textEdited, m_panel, &FindInFilesPanel::setQuery);
    query->addWidget(m_field, 1, Qt::AlignVCenter);
    m_spinner = new Spinner(row);
    query->addWidget(m_spinner, 0, Qt::AlignVCenter);
    auto* regex = new FindToggle(QStringLiteral(".*"), QStringLiteral("Regular expression"), row);
    auto* matchCase = new FindToggle(QStringLiteral("Aa"), QStringLiteral("Match case (otherwise only when you type a capital)"), row);
    m_regex = regex;
    m_case = matchCase;
    // The current options are read, changed in one place and written back, so switching one toggle
    // keeps the other's setting.
    connect(regex, &QAbstractButton::toggled, this, [this](bool on) {
        ContentSearch::Options options = m_panel->options();
        options.regex = on;
        m_panel->setOptions(options);
    });
    connect(matchCase, &QAbstractButton::toggled, this, [this](bool on) {
        ContentSearch::Options options = m_panel->options();
        options.matchCase = on;
        m_panel->setOptions(options);
    });
    query->addWidget(regex, 0, Qt::AlignVCenter);
    query->addWidget(matchCase, 0, Qt::AlignVCenter);
    addRule();

    m_list = new ToolRowList(card());
    m_list->setFixedHeight(listHeight);
    m_list->paintRow = [this](QPainter& painter, const QRect& rect, int line) { paintLine(painter, rect, line); };
    // A click on a file's header does nothing. A click on a match highlights it first and then
    // opens it just as plain Return does, so `open` acts on the clicked row and not on the one
    // highlighted before.
    m_list->clickRow = [this](int line, const QPoint&, const QRect&) {
        const Line clicked = m_lines.at(line);
        if (clicked.match < 0)
            return;
        m_panel->setHighlighted(m_panel->fileStart(clicked.file) + clicked.match);
        m_panel->open(true);
    };
    column()->addWidget(m_list);
    addRule();
    QHBoxLayout* footer = addRow(34, 14);
    QWidget* footerRow = footer->parentWidget();
    addFindHint(footer, QStringLiteral("↑↓"), QStringLiteral("navigate"), footerRow);
    addFindHint(footer, QStringLiteral("↩"), FindInFilesPanel::editorLabel(), footerRow);
    addFindHint(footer, QStringLiteral("Alt+↩"), QStringLiteral("show here"), footerRow);
    addFindHint(footer, QStringLiteral("esc"), QStringLiteral("close"), footerRow);
    m_summary = new ReviewText(QString(), -1, QFont::Normal, Theme::textTertiary, Qt::ElideLeft, footerRow);
    footer->addStretch(1);
    footer->addWidget(m_summary, 0, Qt::AlignVCenter);

    // Results, the searching state and the repository flag share one slot because the rows, the
    // spinner, the empty text and the summary are all refreshed together there.
    connect(m_panel, &FindInFilesPanel::resultsChanged, this, &FindInFilesPanelView::followResults);
    connect(m_panel, &FindInFilesPanel::searchingChanged, this, &FindInFilesPanelView::followResults);
    connect(m_panel, &FindInFilesPanel::isRepositoryChanged, this, &FindInFilesPanelView::followResults);
    // A new query changes only the text for an empty list. The rows stay as they are until the
    // model reports new results, so they do not vanish at each keystroke.
    connect(m_panel, &FindInFilesPanel::queryChanged, this, [this] {
        m_list->setEmptyText(m_panel->emptyState());
        m_list->viewport()->update();
    });
    connect(m_panel, &FindInFilesPanel::highlightedChanged, this, &FindInFilesPanelView::followHighlight);
    // Signals sent before the connections were made are lost, so the first state is fetched by
    // hand.
    followResults();
}

QString FindInFilesPanelView::summary() const
{
    return m_summary->text();
}

bool FindInFilesPanelView::eventFilter(QObject* watched, QEvent* event)
{
    // Both event types matter: Qt first offers a key as `ShortcutOverride`, then delivers it as
    // `KeyPress`. Everything else, and events of other objects, goes to the base.
    if (watched != m_field || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return ToolCard::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int code = key->key();
    const bool ours = code == Qt::Key_Return || code == Qt::Key_Enter || code == Qt::Key_Up || code == Qt::Key_Down
                      || code == Qt::Key_Escape;
    if (!ours)
        return ToolCard::eventFilter(watched, event);
    // Accepting the override tells Qt to deliver the key as a normal press instead of letting a
    // shortcut take it. The action waits for that press; acting on both events would move the
    // highlight twice for one key.
    key->accept();
    if (event->type() == QEvent::ShortcutOverride)
        return true;
    // Return and the keypad's Enter end in the last branch, where Alt turns the argument to false:
    // Return calls `open(true)`, Alt+Return `open(false)`. Modifiers do not matter for Escape and
    // the arrows.
    if (code == Qt::Key_Escape)
        m_panel->close();
    else if (code == Qt::Key_Up)
        m_panel->move(-1);
    else if (code == Qt::Key_Down)
        m_panel->move(1);
    else
        m_panel->open(!(key->modifiers() & Qt::AltModifier));
    return true;
}

// Writes one header line per file followed by its matches, with a height for each. Two files with
// 2 and 1 matches give the lines (0,−1), (0,0), (0,1), (1,−1), (1,0) and the heights 31, 26, 26,
// 31, 26.
void FindInFilesPanelView::followResults()
{
    m_lines.clear();
    QList<int> heights;
    const QList<ContentSearch::FileMatches>& results = m_panel->results();
    for (int file = 0; file < results.size(); ++file) {
        m_lines.append({file, -1});
        heights.append(headerRowHeight);
        for (int match = 0; match < results[file].matches.size(); ++match) {
            m_lines.append({file, match});
            heights.append(matchRowHeight);
        }
    }
    m_list->setEmptyText(m_panel->emptyState());
    // `m_lines` must be complete by now and as long as `heights`, because the list's row numbers
    // are used as indexes into it without a check.
    m_list->setRows(heights);
    m_spinner->setVisible(m_panel->isSearching());
    m_summary->setText(m_panel->summary());
}

int FindInFilesPanelView::lineOfMatch(int flatIndex) const
{
    for (int line = 0; line < m_lines.size(); ++line) {
        const Line& entry = m_lines[line];
        if (entry.match >= 0 && m_panel->fileStart(entry.file) + entry.match == flatIndex)
            return line;
    }
    return -1;
}

// The highlight is not stored in the rows: `paintLine` compares each match with the model's index.
// The whole viewport is therefore repainted, which clears the old row and fills the new one.
void FindInFilesPanelView::followHighlight()
{
    m_list->ensureVisible(lineOfMatch(m_panel->highlighted()));
    m_list->viewport()->update();
}

void FindInFilesPanelView::paintLine(QPainter& painter, const QRect& rect, int index) const
{
    const Line line = m_lines.at(index);
    const ContentSearch::FileMatches& file = m_panel->results().at(line.file);
    const double fontSize = ControlStyle::themeFontSize();
    const QRect inner = rect.adjusted(6, 0, -6, 0);
    if (line.match < 0) {
        // The uneven trim sets a header apart from the group above it: of its 31 points, 10 go
        // above and 3 below, leaving 18 for the text.
        const QRect row = inner.adjusted(findRowInset, 10, -findRowInset, -3);
        const FileCategory category(file.url, false, false);
        ControlStyle::drawSymbol(painter, category.symbol(), QPointF(row.left() + 8, row.center().y()), 12,
                                 Theme::resolve(category.tint()));
        const QFont pathFont = ControlStyle::font(fontSize, QFont::Medium);
        const QFont countFont = ControlStyle::font(fontSize - 1);
        const QString count = QString::number(file.matches.size());
        const int countWidth = QFontMetrics(countFont).horizontalAdvance(count);
        // The symbol is centred in a column 16 wide, followed by a gap of 8. In a row starting at
        // x = 0 the insets of 6 and 10 put the symbol's column at 16 and the path at 40.
        const int left = row.left() + 16 + 8;
        // Cutting on the left keeps the file name in view. The count's width and its gap of 8 are
        // taken off first, so the count, drawn right after the path, still fits in the row. The
        // floor of 0 covers a row too narrow for both.
        const QString path = ControlStyle::elided(file.path, QFontMetricsF(pathFont), Qt::ElideLeft,
                                                std::max(0, row.right() - left - countWidth - 8));
        painter.setFont(pathFont);
        painter.setPen(QColor(Theme::text));
        painter.drawText(QRect(left, row.top(), row.right() - left, row.height()),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, path);
        painter.setFont(countFont);
        painter.setPen(QColor(Theme::textTertiary));
        painter.drawText(QRect(left + QFontMetrics(pathFont).horizontalAdvance(path) + 8, row.top(), countWidth, row.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, count);
        return;
    }
    const ContentSearch::Match& match = file.matches.at(line.match);
    if (m_panel->fileStart(line.file) + line.match == m_panel->highlighted())
        ControlStyle::fillShape(painter, inner, 6, QColor(Theme::selection));
    // The text is inset further than the highlight's shape, which was filled over `inner`, so the
    // colour extends 10 beyond it on both sides.
    const QRect row = inner.adjusted(findRowInset, 0, -findRowInset, 0);
    painter.setFont(findMonospace(fontSize - 2));
    painter.setPen(QColor(Theme::textTertiary));
    painter.drawText(QRect(row.left(), row.top(), findLineNumberWidth, row.height()), Qt::AlignVCenter | Qt::AlignRight,
                     QString::number(match.line));
    const QFont textFont = findMonospace(fontSize - 1);
    const QFontMetrics metrics(textFont);
    // The line numbers end at a common right edge and the text starts 10 after it: for a row at x
    // = 0 that is 16 + 44 + 10 = 70.
    const int left = row.left() + findLineNumberWidth + 10;
    const QString text = metrics.elidedText(match.text, Qt::ElideRight, std::max(0, row.right() - left));
    QTextLayout layout(text, textFont);
    QList<QTextLayout::FormatRange> formats;
    // The marks are computed on the elided text, since their offsets must index the very string
    // the layout draws. Offsets taken from the full line could point past the cut.
    for (const auto& [start, length] : FindInFilesPanel::marks(text, m_panel->query(), m_panel->options())) {
        QTextCharFormat format;
        format.setForeground(QColor(Theme::text));
        format.setBackground(ControlStyle::faded(QColor(Theme::accent), 0.28));
        formats.append({start, length, format});
    }
    layout.setFormats(formats);
    layout.beginLayout();
    // A single line is created, with the same width the text was elided to, so a long match is
    // shortened and does not wrap into the next row.
    QTextLine textLine = layout.createLine();
    textLine.setLineWidth(row.right() - left);
    layout.endLayout();
    // This pen colours the text outside the marks; the marked ranges bring their own foreground.
    painter.setPen(QColor(Theme::textSecondary));
    layout.draw(&painter, QPointF(left, row.top() + (row.height() - textLine.height()) / 2));
}

QWidget* FindInFilesPanelView::create(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent)
{
    return new FindInFilesPanelView(window, request.folder(), focus, parent);
}
