#pragma once

#include "records/BatchRename.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

// The batch-rename sheet's preview: one row per planned entry, its current
// name, an arrow and its new name, and while any entry has a problem a
// 140-wide column of problem texts on every row. Rows are 24 high and 2
// apart; the list is min(26 × rows + 16, 260) high and scrolls beyond that.
// Only the rows in view are painted.
class BatchRenamePreviewModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    const QList<BatchRename::Entry>& entries() const { return m_entries; }
    bool hasProblems() const { return m_hasProblems; }
    // A plan of the same items refreshes the rows in place; another resets them.
    void setEntries(QList<BatchRename::Entry> entries);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<BatchRename::Entry> m_entries;
    bool m_hasProblems = false;
};

class BatchRenamePreviewRow : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 24;
    static constexpr int rowSpacing = 2;
    static constexpr int inset = 18;
    static constexpr int spacing = 8;
    static constexpr int problemWidth = 140;
    static constexpr qreal arrowSize = 9;

    explicit BatchRenamePreviewRow(const BatchRenamePreviewModel& model, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), m_model(model)
    {
    }

    // The parts of a row at `rect`: the current name, the arrow, the new name and the problem column (empty without problems).
    struct Parts {
        QRect current;
        QRect arrow;
        QRect renamed;
        QRect problem;
    };
    static Parts layout(const QRect& rect, bool hasProblems);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const BatchRenamePreviewModel& m_model;
};

class BatchRenamePreview : public QListView {
    Q_OBJECT
public:
    static constexpr int padding = 8;
    static constexpr int maximumHeight = 260;

    explicit BatchRenamePreview(QWidget* parent = nullptr);

    BatchRenamePreviewModel& model() const { return *m_model; }
    void setEntries(QList<BatchRename::Entry> entries);

    // The list's height for `count` entries.
    static int heightFor(qsizetype count);

private:
    BatchRenamePreviewModel* m_model;
};
