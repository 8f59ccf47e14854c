#pragma once

#include "views/review/DiffText.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QList>
#include <QTextLayout>
#include <memory>
#include <unordered_map>

// The scrolling list of a diff's rows inside DiffText. Each row's height is
// known from its text without laying it out whenever its text fits on one
// line; only the rows in sight get a text layout, so a long diff costs its
// parse and the visible rows. The user selects text across rows with the
// pointer (a double click takes a word) and copies it with Ctrl+C or the
// context menu; Ctrl+A selects everything.
class DiffRowsView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // A place in the rows: a row and a character offset in its shown text.
    struct Place {
        qsizetype row = 0;
        qsizetype offset = 0;
        auto operator<=>(const Place&) const = default;
    };

    explicit DiffRowsView(QWidget* parent = nullptr);
    ~DiffRowsView() override;

    void setRows(QList<DiffText::Row> rows);
    // Takes the theme's fonts and text size again.
    void restyle();

    // The text a row shows: its own, or a single space for an empty body line.
    static QString shownText(const DiffText::Row& row);
    // Every row's shown text, a line each.
    QString text() const;
    QString selectedText() const;
public slots:
    // Also what the Edit menu's Select All and Copy send while the view has the focus.
    void selectAll();
    void copy() const;

public:
    // The place under a point of the viewport, and where a row lies in it.
    Place placeAt(const QPoint& point);
    QRectF rowRect(qsizetype row) const;
    // How many rows hold a text layout now (the rows drawn lately).
    int laidOutRows() const { return int(m_layouts.size()); }
    // The full height of the rows, their spacing included.
    int contentHeight() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    const QFont& fontOf(DiffText::Kind kind) const;
    qreal textWidth() const;
    qreal rowHeight(qsizetype row) const;
    qreal textHeight(qsizetype row);
    qreal textTop(qsizetype row);
    QTextLayout& layoutOf(qsizetype row);
    void relayout();
    qsizetype rowAt(qreal y) const;
    void setSelection(Place anchor, Place caret);
    std::pair<Place, Place> orderedSelection() const;

    QList<DiffText::Row> m_rows;
    QList<qreal> m_tops; // each row's top in the content, then the end of the last row
    std::unordered_map<qsizetype, std::unique_ptr<QTextLayout>> m_layouts;
    QFont m_mono;
    QFont m_fileFont;
    QFont m_noteFont;
    qreal m_monoAdvance = 0; // a character's width when the monospaced font is fixed-pitch
    qreal m_monoWidest = 0;  // the widest character's width
    qreal m_monoHeight = 0;
    int m_laidOutWidth = -1;
    Place m_anchor;
    Place m_caret;
    bool m_selecting = false;
};
