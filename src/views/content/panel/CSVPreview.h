#pragma once

#include "services/preview/DataFormats.h"
#include "support/concurrency/Async.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QTableView;
class CSVTableModel;
struct CellLook;

// A comma-, semicolon- or tab-separated file as a read-only grid: a header
// row that stays at the top, at most 2,000 rows with alternating tints,
// column widths from the content, numbers aligned right, and a caption of
// rows and columns. Parsed off the main thread; a parse of an older text is
// dropped. The rows show as soon as the first 2,000 are parsed; the rows
// after them are counted next, and the caption waits for the count. A grid
// may start from the head of a file (its first lines, read first so that the
// first screen shows at once: only its first 200 rows are parsed) and then
// take the whole text: when that begins with the head, the rows already shown
// stay, the rest of the first 2,000 are added below them, and the rest of the
// text is counted.
class CSVPreview final : public QWidget {
    Q_OBJECT
public:
    static constexpr qsizetype rowLimit = 2000;
    static constexpr qsizetype widthSample = 200;
    // The rows parsed of a head: the first screen, and the rows the widths come from.
    static constexpr qsizetype headRows = widthSample;

    // Whether a text is the whole text of the file or only its first lines.
    enum class Extent { whole, head };

    // A parse of a text: its header and first rows, and where they end.
    struct Parsed {
        CSV::Head head;
        QChar delimiter;
        qsizetype parsedLength = 0;
        bool parsedWhole = false;
        // The grid's columns and their widths, measured with the parse.
        int columns = 0;
        QList<int> widths;
    };
    // The parse the grid makes of a text, for any thread.
    static Parsed parseText(const QString& text, const QString& url, Extent extent);

    CSVPreview(const QString& text, const QString& url, Extent extent = Extent::whole, QWidget* parent = nullptr);
    ~CSVPreview() override;
    // A grid with nothing in it yet, made while its file is read.
    CSVPreview(const QString& url, QWidget* parent);
    // A grid that shows `parsed`, the parse of `text` made beforehand.
    CSVPreview(const QString& text, const QString& url, Extent extent, const Parsed& parsed, QWidget* parent = nullptr);

    // Parses `text` anew (or, for the whole text of the head shown now, counts
    // its rest); the grid shown stays until the new table comes.
    void setText(const QString& text, Extent extent = Extent::whole);
    // Shows `parsed`, the parse of `text` made beforehand.
    void setParsed(const QString& text, Extent extent, const Parsed& parsed);
    // Empties the grid for the file at `url`: no table, no caption, scrolled
    // to the top left, nothing selected, and every parse and count still
    // under way dropped. A grid is kept and shown again for the next file
    // rather than made anew.
    void reset(const QString& url);

    // The table shown; its `totalRows` is the whole text's once `isCounted()`.
    const std::optional<CSV::Table>& table() const { return m_table; }
    bool isCounted() const { return m_counted; }
    QTableView* tableView() const { return m_view; }
    QString captionText() const;

    // The columns of a table: the longest of the header and the rows held.
    static int columns(const CSV::Table& table);
    // Width of each column from the header and the first 200 rows:
    // min(320, max(60, 20 + 7.5 × characters)).
    static QList<int> widths(const CSV::Table& table, int columns);
    // "12,345 rows · 8 columns · showing the first 2,000".
    static QString summary(const CSV::Table& table, int columns, const QLocale& locale);

signals:
    // The rows are in the grid.
    void tableShown();
    // Every row of the whole text is counted and the caption says so.
    void rowsCounted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void parse();
    void land(const Parsed& parsed, const Async::Generation::Token& token);
    void count(const Async::Generation::Token& token);
    void show(const Parsed& parsed);

    QString m_text;
    QString m_url;
    Extent m_extent = Extent::whole;
    std::optional<CSV::Table> m_table;
    bool m_counted = false;
    bool m_parsing = false;
    // Where the rows shown end in the text, once they are known to be its first rows.
    std::optional<qsizetype> m_headEnd;
    qsizetype m_headRecords = 0;
    QChar m_delimiter = u',';
    Async::Generation::Token m_token;
    Async::Generation m_parses;
    std::unique_ptr<CellLook> m_look;
    CSVTableModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    QLabel* m_caption = nullptr;
};
