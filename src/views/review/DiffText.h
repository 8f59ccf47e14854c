#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class DiffRowsView;
class ReviewText;

// The one view of unified diff text in the review panel: the rows of a diff
// as git prints it (file headers, hunk headers, added, removed and context
// lines, notes for new, deleted, renamed and binary files), coloured, in a
// scrolling list that lays out only the rows in sight and whose text the
// user can select and copy; `emptyMessage` in the middle while the text is
// empty.
class DiffText : public QWidget {
    Q_OBJECT
public:
    enum class Kind { file, hunk, added, removed, context, note };
    struct Row {
        Kind kind;
        QString text;
        bool operator==(const Row&) const = default;
    };

    // Body rows after which the parse ends (and lines shown of a text without headers).
    static constexpr int rowLimit = 4000;

    // The rows of a unified diff. Header lines (index, ---, +++, modes,
    // renames, similarity, binary) are read only between a "diff --git" line
    // and its first "@@", so a body line that begins like one stays a body
    // line. A text without any "diff --git" or "@@" line is shown line by line.
    // A carriage return before a line feed is dropped. Pure and total.
    static QList<Row> lines(const QString& diff);

    DiffText(QString diff, QString emptyMessage, QWidget* parent = nullptr);

    const QString& diff() const { return m_diff; }
    void setDiff(const QString& diff);
    const QString& emptyMessage() const { return m_emptyMessage; }
    void setEmptyMessage(const QString& message);
    // The rows shown now.
    const QList<Row>& rows() const { return m_rows; }
    DiffRowsView* rowsView() const { return m_view; }
    bool showsEmptyMessage() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void restyle();

    QString m_diff;
    QString m_emptyMessage;
    QList<Row> m_rows;
    bool m_built = false;
    DiffRowsView* m_view;
    ReviewText* m_message;
};
