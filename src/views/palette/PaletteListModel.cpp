#include "views/palette/PaletteListModel.h"

#include "model/palette/PaletteState.h"
#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"
#include "views/palette/PaletteRow.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

QFont paletteHeadingFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize() - 2, QFont::Medium);
}

QFont paletteEmptyFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize());
}

} // namespace

PaletteListModel::PaletteListModel(PaletteState& palette, QObject* parent) : QAbstractListModel(parent), m_palette(palette)
{
    connect(&palette, &PaletteState::sectionsChanged, this, &PaletteListModel::rebuild);
    connect(&palette, &PaletteState::isRankingChanged, this, &PaletteListModel::rebuild);
    connect(&palette, &PaletteState::highlightedChanged, this, &PaletteListModel::highlightMoved);
    rebuild();
}

void PaletteListModel::rebuild()
{
    beginResetModel();
    m_entries.clear();
    const QList<PaletteSection>& sections = m_palette.sections();
    int flat = 0;
    for (int section = 0; section < sections.size(); ++section) {
        m_entries.append({RowKind::heading, section, -1, -1});
        for (int index = 0; index < sections[section].items.size(); ++index)
            m_entries.append({RowKind::item, section, index, flat++});
    }
    if (sections.isEmpty() && !m_palette.isRanking())
        m_entries.append({RowKind::empty, -1, -1, -1});
    m_highlighted = m_palette.highlighted();
    endResetModel();
}

void PaletteListModel::highlightMoved()
{
    for (const int flat : {m_highlighted, m_palette.highlighted()}) {
        const int row = rowOfFlatIndex(flat);
        if (row >= 0)
            emit dataChanged(index(row), index(row));
    }
    m_highlighted = m_palette.highlighted();
}

int PaletteListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant PaletteListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size() || role != Qt::DisplayRole)
        return {};
    const Entry& entry = m_entries[index.row()];
    switch (entry.kind) {
    case RowKind::heading:
        return m_palette.sections().at(entry.section).title;
    case RowKind::item:
        return item(index.row()) ? item(index.row())->title : QString();
    case RowKind::empty:
        return noResultsText;
    }
    return {};
}

PaletteListModel::RowKind PaletteListModel::kind(int row) const
{
    return m_entries.value(row).kind;
}

const PaletteItem* PaletteListModel::item(int row) const
{
    if (row < 0 || row >= m_entries.size() || m_entries[row].kind != RowKind::item)
        return nullptr;
    const Entry& entry = m_entries[row];
    const QList<PaletteSection>& sections = m_palette.sections();
    if (entry.section >= sections.size() || entry.index >= sections[entry.section].items.size())
        return nullptr;
    return &sections[entry.section].items[entry.index];
}

int PaletteListModel::flatIndex(int row) const
{
    return row >= 0 && row < m_entries.size() ? m_entries[row].flat : -1;
}

int PaletteListModel::rowOfFlatIndex(int flat) const
{
    if (flat < 0)
        return -1;
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries[row].flat == flat)
            return row;
    }
    return -1;
}

int PaletteListModel::rowHeight(int row) const
{
    switch (kind(row)) {
    case RowKind::heading:
        return headingAbove + int(std::ceil(QFontMetricsF(paletteHeadingFont()).height())) + headingBelow;
    case RowKind::item:
        return PaletteRow::height;
    case RowKind::empty:
        return 2 * emptySpace + int(std::ceil(QFontMetricsF(paletteEmptyFont()).height()));
    }
    return 0;
}

int PaletteListModel::contentHeight() const
{
    int height = 0;
    for (int row = 0; row < m_entries.size(); ++row)
        height += rowHeight(row);
    return height;
}

PaletteListDelegate::PaletteListDelegate(PaletteListModel& model, PaletteState& palette, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_palette(palette)
{
}

QSize PaletteListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return {option.rect.width(), m_model.rowHeight(index.row())};
}

void PaletteListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRectF bounds = QRectF(option.rect).adjusted(PaletteListModel::listInset, 0, -PaletteListModel::listInset, 0);
    const int row = index.row();
    switch (m_model.kind(row)) {
    case PaletteListModel::RowKind::heading: {
        painter->save();
        painter->setFont(paletteHeadingFont());
        painter->setPen(Theme::textTertiary.color());
        const QRectF text = bounds.adjusted(PaletteListModel::headingInset, PaletteListModel::headingAbove,
                                            -PaletteListModel::headingInset, -PaletteListModel::headingBelow);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        painter->restore();
        break;
    }
    case PaletteListModel::RowKind::item:
        if (const PaletteItem* item = m_model.item(row))
            PaletteRow::paint(*painter, bounds, *item, m_model.flatIndex(row) == m_palette.highlighted());
        break;
    case PaletteListModel::RowKind::empty:
        painter->save();
        painter->setFont(paletteEmptyFont());
        painter->setPen(Theme::textTertiary.color());
        painter->drawText(bounds, Qt::AlignCenter, PaletteListModel::noResultsText);
        painter->restore();
        break;
    }
}
