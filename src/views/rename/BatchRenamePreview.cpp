/*
 * Shows the planned renames as a scrolling list that grows with its rows up to a limit. A new plan
 * enters through the view's setEntries, which hands it to the model and then fixes the view's own
 * height. The model derives one flag, whether any entry has a problem, and the delegate reads the
 * entries and that flag straight from the model, so the columns line up on every row. data()
 * answers the roles that Qt itself asks for, such as tooltips and accessible text.
 */
#include "views/rename/BatchRenamePreview.h"

#include "services/themes/Theme.h"
#include "support/Paths.h"
#include "views/controls/style/ControlStyle.h"
#include "views/rename/BatchRenamePanel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

// BatchRenamePreviewModel

void BatchRenamePreviewModel::setEntries(QList<BatchRename::Entry> entries)
{
    // The old flag is kept for comparison because the problem column takes width from the names on
    // every row, so its coming or going also alters rows whose own entry stayed the same.
    const bool hadProblems = m_hasProblems;
    m_hasProblems = std::any_of(entries.cbegin(), entries.cend(), [](const BatchRename::Entry& e) { return e.problem.has_value(); });
    // The same items means equal urls in the same order, so a reordered batch counts as different.
    // Only then is the row count sure to be unchanged, which lets the list be replaced without a
    // model reset.
    const bool sameItems = entries.size() == m_entries.size()
        && std::equal(entries.cbegin(), entries.cend(), m_entries.cbegin(),
                      [](const BatchRename::Entry& a, const BatchRename::Entry& b) { return a.url == b.url; });
    if (!sameItems) {
        beginResetModel();
        m_entries = std::move(entries);
        endResetModel();
        return;
    }
    m_entries = std::move(entries);
    // With no rows there is no valid index to report, so an empty plan after an empty plan signals
    // no data change.
    if (!m_entries.isEmpty())
        emit dataChanged(index(0), index(int(m_entries.size()) - 1));
    if (hadProblems != m_hasProblems)
        emit layoutChanged();
}

int BatchRenamePreviewModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows, and an entry has no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant BatchRenamePreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const BatchRename::Entry& entry = m_entries[index.row()];
    if (role == Qt::DisplayRole)
        return entry.newName;
    if (role == Qt::ToolTipRole)
        return entry.problem.value_or(QString());
    if (role == Qt::AccessibleTextRole)
        return Paths::fileName(entry.url) + QStringLiteral(" → ") + entry.newName
            + (entry.problem ? QStringLiteral(": ") + *entry.problem : QString());
    return {};
}

// BatchRenamePreviewRow

BatchRenamePreviewRow::Parts BatchRenamePreviewRow::layout(const QRect& rect, bool hasProblems)
{
    // Fixed widths are taken off first and the names share the rest, the odd pixel going to the
    // new name. For a rect 560 wide and an arrow 12 wide, the inner width is 524: without problems
    // the names get 524 - 12 - 16 = 496, or 248 each; with problems 524 - 12 - 140 - 24 = 348, or
    // 174 each. A rect too narrow gives names of width 0, not a negative one.
    const QRect inner = rect.adjusted(inset, 0, -inset, 0);
    const int arrow = int(std::ceil(ControlStyle::symbolSide(arrowSize)));
    const int problem = hasProblems ? problemWidth : 0;
    const int gaps = spacing * (hasProblems ? 3 : 2);
    const int names = std::max(0, inner.width() - arrow - problem - gaps);
    const int current = names / 2;
    const int renamed = names - current;
    Parts parts;
    int x = inner.left();
    parts.current = QRect(x, inner.top(), current, inner.height());
    x += current + spacing;
    parts.arrow = QRect(x, inner.top(), arrow, inner.height());
    x += arrow + spacing;
    parts.renamed = QRect(x, inner.top(), renamed, inner.height());
    x += renamed + spacing;
    if (hasProblems)
        parts.problem = QRect(x, inner.top(), problem, inner.height());
    return parts;
}

void BatchRenamePreviewRow::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.row() >= m_model.entries().size())
        return;
    const BatchRename::Entry& entry = m_model.entries()[index.row()];
    QRect row = option.rect;
    // The size hint includes the space between rows, so cutting the rect back to rowHeight leaves
    // that space below the text.
    row.setHeight(rowHeight);
    const Parts parts = layout(row, m_model.hasProblems());
    const double fontSize = ControlStyle::themeFontSize();
    const QFont font = ControlStyle::font(fontSize);
    const QFontMetrics metrics(font);
    const QString current = Paths::fileName(entry.url);
    const bool changes = BatchRename::changes(current, entry.newName);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(font);
    painter->setPen(Theme::textTertiary);
    painter->drawText(parts.current, Qt::AlignLeft | Qt::AlignVCenter,
                      ControlStyle::elided(current, QFontMetricsF(metrics), Qt::ElideMiddle, parts.current.width()));
    ControlStyle::drawSymbol(*painter, QStringLiteral("arrow.right"), QRectF(parts.arrow).center(), arrowSize,
                             Theme::textTertiary);
    // A problem decides the colour before anything else; a name that stays as it is looks as faint
    // as the current name beside it.
    painter->setPen(entry.problem ? BatchRenamePanel::problemColor() : changes ? QColor(Theme::text) : QColor(Theme::textTertiary));
    painter->drawText(parts.renamed, Qt::AlignLeft | Qt::AlignVCenter,
                      ControlStyle::elided(entry.newName, QFontMetricsF(metrics), Qt::ElideMiddle, parts.renamed.width()));
    if (m_model.hasProblems() && entry.problem) {
        const QFont small = ControlStyle::font(fontSize - 1);
        painter->setFont(small);
        painter->setPen(BatchRenamePanel::problemColor());
        painter->drawText(parts.problem, Qt::AlignRight | Qt::AlignVCenter,
                          ControlStyle::elided(*entry.problem, QFontMetricsF(small), Qt::ElideMiddle, parts.problem.width()));
    }
    painter->restore();
}

QSize BatchRenamePreviewRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), rowHeight + rowSpacing};
}

// BatchRenamePreview

BatchRenamePreview::BatchRenamePreview(QWidget* parent)
    : QListView(parent), m_model(new BatchRenamePreviewModel(this))
{
    setModel(m_model);
    // The delegate holds a reference to this very model, so setting another model on the view
    // needs a new delegate too.
    setItemDelegate(new BatchRenamePreviewRow(*m_model, this));
    // Holds because sizeHint gives every row the same height; the view may then measure one row
    // for all.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setViewportMargins(0, padding, 0, padding);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

void BatchRenamePreview::setEntries(QList<BatchRename::Entry> entries)
{
    // The count is read before the list is moved away, since a moved-from list no longer tells it.
    const qsizetype count = entries.size();
    m_model->setEntries(std::move(entries));
    setFixedHeight(heightFor(count));
    viewport()->update();
}

int BatchRenamePreview::heightFor(qsizetype count)
{
    // Computed in 64 bits so that a huge count is cut to the maximum before it is narrowed to int.
    // Three entries give 26 * 3 + 16 = 94; ten would give 276 and are held at 260.
    const qint64 rows = qint64(BatchRenamePreviewRow::rowHeight + BatchRenamePreviewRow::rowSpacing) * count + 2 * padding;
    return int(std::min<qint64>(rows, maximumHeight));
}
