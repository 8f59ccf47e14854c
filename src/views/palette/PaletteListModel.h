#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>

class PaletteState;
struct PaletteItem;

// The palette's sections as one list for a list view: a heading row per
// section followed by its item rows, or the single "No results" row when
// there are no sections (none while the rows are still being ranked). Reads
// the palette's sections on every call; keeps only where each row points.
class PaletteListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class RowKind { heading, item, empty };
    static inline const QString noResultsText = QStringLiteral("No results");
    // Heading spacing, the "No results" spacing, and the list's inner space.
    static constexpr int headingAbove = 10;
    static constexpr int headingBelow = 4;
    static constexpr int headingInset = 12;
    static constexpr int emptySpace = 28;
    static constexpr int listInset = 6;

    explicit PaletteListModel(PaletteState& palette, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    RowKind kind(int row) const;
    // The item of an item row, else null.
    const PaletteItem* item(int row) const;
    // The position of an item row in the palette's flat list; -1 for other rows.
    int flatIndex(int row) const;
    // The list row of a flat position; -1 when there is none.
    int rowOfFlatIndex(int flat) const;
    int rowHeight(int row) const;
    // The height of every row together.
    int contentHeight() const;

private:
    struct Entry {
        RowKind kind = RowKind::item;
        int section = -1;
        int index = -1;
        int flat = -1;
    };
    void rebuild();
    void highlightMoved();

    PaletteState& m_palette;
    QList<Entry> m_entries;
    int m_highlighted = -1;
};

// Paints the rows of a `PaletteListModel`: headings, palette rows, "No results".
class PaletteListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    PaletteListDelegate(PaletteListModel& model, PaletteState& palette, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    PaletteListModel& m_model;
    PaletteState& m_palette;
};
