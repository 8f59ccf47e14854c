#include "views/content/panel/CSVPreview.h"

#include "services/preview/PreviewReading.h"
#include "services/themes/Theme.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QVarLengthArray>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <QtConcurrentRun>

#include <array>
#include <limits>
#include <optional>

// The colours and fonts of the cells, read from the theme when the grid is
// made and again when the theme or the appearance changes.
struct CellLook {
    QColor text, textSecondary, border, background, tint, selection, elevated;
    QFont cellFont, headerFont;

    void refresh()
    {
        text = Theme::text;
        textSecondary = Theme::textSecondary;
        border = Theme::border;
        background = Theme::background;
        tint = ControlStyle::over(ControlStyle::faded(Theme::hover, 0.45), background);
        selection = Theme::selection;
        elevated = Theme::elevated;
        const double size = ControlStyle::themeFontSize();
        cellFont = ControlStyle::font(size - 1);
        headerFont = ControlStyle::font(size - 2, QFont::Medium);
    }
};

namespace {

constexpr int cellHeight = 26;
constexpr int cellInset = 8;
constexpr int captionHeight = 24;

qsizetype graphemes(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

// The text of the cells in one font. Each character up to U+024F is looked
// up once per font (its glyph and advance), so a cell's text is measured by
// adding advances up and drawn as a run of those glyphs, with no shaping; a
// text with other characters or a character the font lacks, or one that
// comes near its cell's edge, is measured and shaped as drawn, and cut with
// an ellipsis when it does not fit.
class CellText {
public:
    void setFont(const QFont& font)
    {
        if (m_measured && font == m_font)
            return;
        m_font = font;
        m_metrics = QFontMetricsF(font);
        m_raw = QRawFont::fromFont(font);
        m_glyphs.fill(Glyph{0, -1});
        m_measured = true;
    }
    const QFont& font() const { return m_font; }

    // Draws `text` on one line in `rect`, centred vertically, at its leading
    // edge or (`trailing`) its trailing edge.
    void draw(QPainter* painter, const QRect& rect, const QString& text, bool trailing)
    {
        if (!gather(rect, text, trailing))
            drawShaped(painter, rect, text, trailing);
        drawGathered(painter);
    }

    // Adds `text`, placed as draw() would, to the run of glyphs gathered for
    // one drawing; false (nothing added) when it must be shaped instead.
    bool gather(const QRect& rect, const QString& text, bool trailing)
    {
        if (text.isEmpty() || rect.width() <= 0)
            return true;
        const std::optional<qreal> width = lay(text);
        // Kerning may move a shaped text by a little: near the edge it is shaped.
        if (!width || *width > rect.width() - 1)
            return false;
        const QPointF origin(trailing ? rect.left() + rect.width() - *width : rect.left(), baseline(rect));
        for (qsizetype i = 0; i < text.size(); ++i) {
            m_gatheredGlyphs.append(m_runGlyphs.at(i));
            m_gatheredPositions.append(origin + m_runPositions.at(i));
        }
        return true;
    }

    // Draws the glyphs gathered since the last drawing, as one run.
    void drawGathered(QPainter* painter)
    {
        if (m_gatheredGlyphs.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(m_raw);
        run.setGlyphIndexes(m_gatheredGlyphs);
        run.setPositions(m_gatheredPositions);
        painter->drawGlyphRun(QPointF(0, 0), run);
        m_gatheredGlyphs.clear();
        m_gatheredPositions.clear();
    }

    // Draws `text` shaped, cut with an ellipsis when it does not fit.
    void drawShaped(QPainter* painter, const QRect& rect, const QString& text, bool trailing)
    {
        if (text.isEmpty() || rect.width() <= 0)
            return;
        const QString shown = m_metrics.elidedText(text, Qt::ElideRight, rect.width());
        const qreal width = m_metrics.horizontalAdvance(shown);
        const qreal x = trailing ? rect.left() + rect.width() - width : rect.left();
        painter->drawText(QPointF(x, baseline(rect)), shown);
    }

private:
    struct Glyph {
        quint32 index;
        qreal advance; // below zero: not looked up yet
    };

    // The glyphs and positions of `text` in the run, and its width; none when
    // a character is outside the table or the font has no glyph for it.
    std::optional<qreal> lay(const QString& text)
    {
        if (!m_raw.isValid())
            return std::nullopt;
        m_runGlyphs.resize(text.size());
        m_runPositions.resize(text.size());
        qreal x = 0;
        qsizetype i = 0;
        for (const QChar c : text) {
            const char16_t code = c.unicode();
            if (code < 0x20 || code >= m_glyphs.size())
                return std::nullopt;
            Glyph& glyph = m_glyphs[code];
            if (glyph.advance < 0) {
                int count = 1;
                m_raw.glyphIndexesForChars(&c, 1, &glyph.index, &count);
                QPointF advance;
                if (glyph.index != 0)
                    m_raw.advancesForGlyphIndexes(&glyph.index, &advance, 1);
                glyph.advance = advance.x();
            }
            if (glyph.index == 0)
                return std::nullopt; // drawn by a fallback font, shaped
            m_runGlyphs[i] = glyph.index;
            m_runPositions[i] = QPointF(x, 0);
            x += glyph.advance;
            ++i;
        }
        return x;
    }

    // The baseline of a line centred vertically in `rect`.
    qreal baseline(const QRect& rect) const
    {
        return rect.top() + (rect.height() - m_metrics.height()) / 2 + m_metrics.ascent();
    }

    QFont m_font;
    QFontMetricsF m_metrics{QFont()};
    QRawFont m_raw;
    std::array<Glyph, 0x250> m_glyphs{};
    QList<quint32> m_runGlyphs;
    QList<QPointF> m_runPositions;
    QList<quint32> m_gatheredGlyphs;
    QList<QPointF> m_gatheredPositions;
    bool m_measured = false;
};

// The header cells: medium, two points below the theme size, on the elevated fill.
class CSVHeaderView final : public QHeaderView {
public:
    CSVHeaderView(const CellLook* look, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), m_look(look) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override
    {
        painter->fillRect(rect, m_look->elevated);
        m_text.setFont(m_look->headerFont);
        painter->setFont(m_text.font());
        painter->setPen(m_look->textSecondary);
        const QRect inner = rect.adjusted(cellInset, 0, -cellInset, 0);
        m_text.draw(painter, inner, model()->headerData(section, Qt::Horizontal).toString(), false);
        painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), m_look->border);
        painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), m_look->border);
    }

private:
    const CellLook* m_look;
    mutable CellText m_text;
};

// A scroll bar that the style draws once for each look it takes, then copies.
// The style fills a bar's whole length with gradients, which costs a
// millisecond or more for a tall bar; a grid's bars come back to the same few
// looks (the top of the first rows of a file, of 2,000 rows) file after file.
// A bar under the mouse or being dragged is drawn as it is.
class GridScrollBar final : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (underMouse() || isSliderDown()) {
            QScrollBar::paintEvent(event);
            return;
        }
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_All;
        option.activeSubControls = QStyle::SC_None;
        const QString key = QStringLiteral("grid-bar:%1:%2:%3:%4:%5:%6:%7:%8:%9")
                                .arg(quintptr(style()))
                                .arg(int(option.orientation))
                                .arg(uint(option.state))
                                .arg(option.palette.cacheKey())
                                .arg(option.minimum)
                                .arg(option.maximum)
                                .arg(option.pageStep)
                                .arg(option.sliderPosition)
                                .arg(int(option.direction) * 2 + int(option.upsideDown));
        QPainter painter(this);
        ControlStyle::drawCached(painter, QPointF(0, 0), size(), key, [&](QPainter& offscreen) {
            style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &offscreen, this);
        });
    }
};

} // namespace

// The table as rows and columns; a record shorter than the grid gives empty cells.
class CSVTableModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setTable(const CSV::Table& table, int columns)
    {
        if (extends(table, columns)) {
            // The rows shown stay; those after them are added below.
            const qsizetype shown = m_table.rows.size();
            const bool realigned = m_table.numeric != table.numeric;
            if (table.rows.size() > shown) {
                beginInsertRows({}, int(shown), int(table.rows.size() - 1));
                m_table = table;
                endInsertRows();
            } else {
                m_table = table;
            }
            if (realigned && shown > 0)
                emit dataChanged(index(0, 0), index(int(shown - 1), columns - 1));
            return;
        }
        beginResetModel();
        m_table = table;
        m_columns = columns;
        endResetModel();
    }
    const CSV::Table& table() const { return m_table; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_table.rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_columns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const QStringList& row = m_table.rows.at(index.row());
        return index.column() < row.size() ? row.at(index.column()) : QString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        return section < m_table.header.size() ? m_table.header.at(section) : QString();
    }

private:
    // Whether `table` holds the rows shown, in the same columns, and more after them.
    bool extends(const CSV::Table& table, int columns) const
    {
        const qsizetype shown = m_table.rows.size();
        return columns == m_columns && table.header == m_table.header && table.rows.size() >= shown
               && std::equal(m_table.rows.cbegin(), m_table.rows.cend(), table.rows.cbegin());
    }

    CSV::Table m_table;
    int m_columns = 0;
};

namespace {

// The cells, drawn in one pass on an opaque viewport (nothing under it is
// drawn first): the background with the tints of the odd rows, the
// selection, the texts (inset on one line, cut with an ellipsis, numbers at
// the trailing edge in numeric columns; the glyph runs of all the cells
// gathered into one drawing) and a rule along each column's trailing edge.
class CSVTableView final : public QTableView {
public:
    CSVTableView(const CSVTableModel* cells, const CellLook* look, QWidget* parent)
        : QTableView(parent), m_cells(cells), m_look(look)
    {
        viewport()->setAutoFillBackground(false);
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const CSV::Table& table = m_cells->table();
        const QRect area = event->rect();
        QPainter painter(viewport());
        const int first = rowAt(area.top());
        struct Column {
            int index, x, width;
            bool trailing;
        };
        QVarLengthArray<Column, 32> columns;
        int left = std::numeric_limits<int>::max(), right = std::numeric_limits<int>::min();
        for (int c = 0; first >= 0 && c < m_cells->columnCount(); ++c) {
            const int x = columnViewportPosition(c);
            const int width = columnWidth(c);
            if (width <= 0 || x + width <= area.left() || x > area.right())
                continue;
            columns.append({c, x, width, table.numeric.contains(c)});
            left = std::min(left, x);
            right = std::max(right, x + width);
        }
        if (columns.isEmpty()) {
            ControlStyle::fillBands(painter, area, m_look->background);
            return;
        }
        int last = rowAt(area.bottom());
        if (last < 0)
            last = int(table.rows.size()) - 1;
        const auto cell = [&](int row, const Column& column) {
            return QRect(column.x, rowViewportPosition(row), column.width, rowHeight(row));
        };

        int below = area.top();
        for (int row = first; row <= last; ++row) {
            const QRect band = QRect(area.left(), rowViewportPosition(row), area.width(), rowHeight(row)) & area;
            below = band.bottom() + 1;
            if (row % 2 == 0) {
                painter.fillRect(band, m_look->background);
                continue;
            }
            const QRect tinted = band & QRect(left, band.top(), right - left, band.height());
            painter.fillRect(QRect(band.left(), band.top(), tinted.left() - band.left(), band.height()), m_look->background);
            painter.fillRect(tinted, m_look->tint);
            painter.fillRect(QRect(tinted.right() + 1, band.top(), band.right() - tinted.right(), band.height()), m_look->background);
        }
        ControlStyle::fillBands(painter, QRect(area.left(), below, area.width(), area.bottom() + 1 - below), m_look->background);
        const QItemSelectionModel* selection = selectionModel();
        if (selection && selection->hasSelection()) {
            for (int row = first; row <= last; ++row)
                for (const Column& column : columns)
                    if (selection->isSelected(m_cells->index(row, column.index)))
                        painter.fillRect(cell(row, column), m_look->selection);
        }
        m_text.setFont(m_look->cellFont);
        painter.setFont(m_text.font());
        painter.setPen(m_look->text);
        for (int row = first; row <= last; ++row) {
            const QStringList& record = table.rows.at(row);
            for (const Column& column : columns) {
                if (column.index >= record.size())
                    continue;
                const QRect inner = cell(row, column).adjusted(cellInset, 0, -cellInset, 0);
                const QString& text = record.at(column.index);
                if (!m_text.gather(inner, text, column.trailing))
                    m_text.drawShaped(&painter, inner, text, column.trailing);
            }
        }
        m_text.drawGathered(&painter);
        const int top = rowViewportPosition(first);
        const int bottom = rowViewportPosition(last) + rowHeight(last);
        for (const Column& column : columns)
            ControlStyle::fillBands(painter, QRect(column.x + column.width - 1, top, 1, bottom - top), m_look->border);
    }

private:
    const CSVTableModel* m_cells;
    const CellLook* m_look;
    CellText m_text;
};

} // namespace

CSVPreview::CSVPreview(const QString& text, const QString& url, Extent extent, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_url(url)
    , m_extent(extent)
{
    build();
    parse();
}

CSVPreview::CSVPreview(const QString& text, const QString& url, Extent extent, const Parsed& parsed, QWidget* parent)
    : QWidget(parent)
    , m_url(url)
{
    build();
    setParsed(text, extent, parsed);
}

CSVPreview::CSVPreview(const QString& url, QWidget* parent)
    : QWidget(parent)
    , m_url(url)
{
    build();
}

void CSVPreview::setParsed(const QString& text, Extent extent, const Parsed& parsed)
{
    m_text = text;
    m_extent = extent;
    m_token = m_parses.next();
    land(parsed, m_token);
}

void CSVPreview::reset(const QString& url)
{
    m_parses.supersede();
    m_token = {};
    m_url = url;
    m_text.clear();
    m_extent = Extent::whole;
    m_parsing = false;
    m_headEnd.reset();
    m_headRecords = 0;
    m_counted = false;
    m_delimiter = u',';
    if (m_table) {
        m_table.reset();
        m_model->setTable(CSV::Table{}, 0);
        m_view->hide();
    }
    m_view->horizontalScrollBar()->setValue(0);
    m_view->verticalScrollBar()->setValue(0);
    m_caption->clear();
}

CSVPreview::~CSVPreview() = default;

void CSVPreview::build()
{
    m_look = std::make_unique<CellLook>();
    auto* layout = Layouts::column(this);
    m_model = new CSVTableModel(this);
    m_view = new CSVTableView(m_model, m_look.get(), this);
    m_view->setModel(m_model);
    m_view->setHorizontalHeader(new CSVHeaderView(m_look.get(), m_view));
    m_view->setVerticalScrollBar(new GridScrollBar(Qt::Vertical, m_view));
    m_view->setHorizontalScrollBar(new GridScrollBar(Qt::Horizontal, m_view));
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->horizontalHeader()->setFixedHeight(cellHeight);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(cellHeight);
    m_view->setShowGrid(false);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setWordWrap(false);
    m_view->hide();
    layout->addWidget(m_view, 1);
    layout->addSpacing(1); // the rule above the caption
    m_caption = new QLabel(this);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFixedHeight(captionHeight);
    layout->addWidget(m_caption);
    const auto applyTheme = [this] {
        m_look->refresh();
        m_caption->setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
        QPalette palette = m_caption->palette();
        palette.setColor(QPalette::WindowText, Theme::textTertiary);
        m_caption->setPalette(palette);
        QPalette table = m_view->palette();
        table.setColor(QPalette::Base, Qt::transparent);
        m_view->setPalette(table);
        update();
    };
    ControlStyle::followTheme(this, applyTheme);
    applyTheme();
}

CSVPreview::Parsed CSVPreview::parseText(const QString& text, const QString& url, Extent extent)
{
    const QChar delimiter = CSV::delimiter(url, PreviewReading::firstLine(text));
    CSV::Head head = CSV::parseHead(text, delimiter, extent == Extent::head ? headRows : rowLimit);
    const int columnCount = columns(head.table);
    QList<int> columnWidths = widths(head.table, columnCount);
    return Parsed{std::move(head), delimiter, text.size(), extent == Extent::whole, columnCount, std::move(columnWidths)};
}

void CSVPreview::setText(const QString& text, Extent extent)
{
    if (text == m_text && extent == m_extent && m_table)
        return;
    if (m_extent == Extent::head && extent == Extent::whole && text.startsWith(m_text)) {
        // The whole text of the head shown: its first rows are the head's.
        m_text = text;
        m_extent = extent;
        if (!m_parsing) {
            if (m_headEnd && m_table && m_table->rows.size() >= rowLimit)
                count(m_token);
            else
                parse();
        }
        return;
    }
    m_text = text;
    m_extent = extent;
    parse();
}

void CSVPreview::parse()
{
    const Async::Generation::Token token = m_parses.next();
    m_token = token;
    m_parsing = true;
    m_headEnd.reset();
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                     [text = m_text, url = m_url, extent = m_extent] {
                                         return parseText(text, url, extent);
                                     }),
                   this, token, [this, token](const Parsed& parsed) { land(parsed, token); });
}

void CSVPreview::land(const Parsed& parsed, const Async::Generation::Token& token)
{
    m_parsing = false;
    m_delimiter = parsed.delimiter;
    // Rows that stop before the end of what was parsed are the text's first rows
    // whatever follows; rows that reach the end of a head may not be.
    const bool isFirstRows = parsed.parsedWhole || parsed.head.end < parsed.parsedLength;
    if (isFirstRows)
        m_headEnd = parsed.head.end;
    // The records read so far, the header among them (a text without one has none).
    m_headRecords = parsed.head.table.header.isEmpty() ? 0 : parsed.head.table.totalRows + 1;
    const bool sameRows = m_table && m_table->header == parsed.head.table.header && m_table->rows == parsed.head.table.rows;
    if (!sameRows) {
        m_counted = false;
        if (!isFirstRows && !parsed.head.table.rows.isEmpty()) {
            // A head may end inside its last record: that row waits for the whole text.
            Parsed cut = parsed;
            cut.head.table.rows.removeLast();
            show(cut);
        } else {
            show(parsed);
        }
    }
    if (m_extent == Extent::head)
        return; // the caption waits for the whole text
    if (!parsed.parsedWhole && !(isFirstRows && parsed.head.table.rows.size() >= rowLimit)) {
        parse(); // the whole text came while its head was parsed: parse it
        return;
    }
    count(token);
}

void CSVPreview::count(const Async::Generation::Token& token)
{
    const qsizetype end = *m_headEnd;
    const auto counted = [this](qsizetype more) {
        m_table->totalRows = std::max<qsizetype>(m_headRecords + more - 1, 0);
        m_counted = true;
        m_caption->setText(captionText());
        emit rowsCounted();
    };
    if (end >= m_text.size()) {
        counted(0);
        return;
    }
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                     [text = m_text, end, delimiter = m_delimiter] {
                                         return CSV::countRecords(QStringView(text).sliced(end), delimiter);
                                     }),
                   this, token, counted);
}

void CSVPreview::show(const Parsed& parsed)
{
    const CSV::Table& table = parsed.head.table;
    m_table = table;
    const int count = parsed.columns;
    m_model->setTable(table, count);
    for (int c = 0; c < count && c < parsed.widths.size(); ++c)
        m_view->setColumnWidth(c, parsed.widths.at(c));
    m_view->show();
    m_caption->setText(captionText());
    emit tableShown();
}

QString CSVPreview::captionText() const
{
    return m_table && m_counted ? summary(*m_table, columns(*m_table), QLocale()) : QString();
}

int CSVPreview::columns(const CSV::Table& table)
{
    qsizetype count = table.header.size();
    for (const QStringList& row : table.rows)
        count = std::max(count, row.size());
    return int(count);
}

QList<int> CSVPreview::widths(const CSV::Table& table, int columns)
{
    QList<qsizetype> longest(columns, 0);
    auto measure = [&](const QStringList& record) {
        for (int c = 0; c < columns && c < record.size(); ++c)
            if (record.at(c).size() > longest.at(c)) // a grapheme takes at least one unit
                longest[c] = std::max(longest.at(c), graphemes(record.at(c)));
    };
    measure(table.header);
    for (qsizetype i = 0; i < std::min(widthSample, table.rows.size()); ++i)
        measure(table.rows.at(i));
    QList<int> result;
    result.reserve(columns);
    for (qsizetype length : longest)
        result.append(int(std::min(320.0, std::max(60.0, 20 + 7.5 * double(length)))));
    return result;
}

QString CSVPreview::summary(const CSV::Table& table, int columns, const QLocale& locale)
{
    QString text = locale.toString(table.totalRows)
                   + (table.totalRows == 1 ? QStringLiteral(" row") : QStringLiteral(" rows"));
    text += QStringLiteral(" · %1 %2").arg(columns).arg(columns == 1 ? QStringLiteral("column") : QStringLiteral("columns"));
    if (table.rows.size() < table.totalRows)
        text += QStringLiteral(" · showing the first ") + locale.toString(table.rows.size());
    return text;
}

void CSVPreview::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(QRect(0, height() - captionHeight - 1, width(), 1), QColor(Theme::border));
}
