#pragma once

#include "services/preview/DataFormats.h"
#include "support/Async.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QTableView;
class CSVTableModel;

// A comma-, semicolon- or tab-separated file as a read-only grid: a header
// row that stays at the top, at most 2,000 rows with alternating tints,
// column widths from the content, numbers aligned right, and a caption of
// rows and columns. Parsed off the main thread; a parse of an older text is
// dropped.
class CSVPreview final : public QWidget {
    Q_OBJECT
public:
    static constexpr qsizetype rowLimit = 2000;
    static constexpr qsizetype widthSample = 200;

    CSVPreview(const QString& text, const QString& url, QWidget* parent = nullptr);

    // Parses `text` anew; the grid shown stays until the new table comes.
    void setText(const QString& text);

    const std::optional<CSV::Table>& table() const { return m_table; }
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
    void tableShown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void parse();
    void show(const CSV::Table& table);

    QString m_text;
    QString m_url;
    std::optional<CSV::Table> m_table;
    Async::Generation m_parses;
    CSVTableModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    QLabel* m_caption = nullptr;
};
