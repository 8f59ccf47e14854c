/*
 * Shows a summary header over a flat, scrolling list of rows, and tells its owner through
 * callbacks when a row is clicked, asked for a menu or first painted. Rows enter through setRows
 * into a model whose list the delegate reads directly, by index, to size and paint each line.
 * Painting an entry reports back to the list, which remembers the ids it has seen for as long as
 * it lives. A row number given to a callback counts into the rows held at that moment, so it may
 * not fit after a later setRows. Row heights follow the theme.
 */
#include "views/content/viewers/ContentsList.h"

#include "services/themes/Theme.h"
#include "services/themes/ThemeStore.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/icons/FileIcon.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

constexpr int outerMargin = 8;
constexpr int innerMargin = 8;
constexpr int iconSide = 16;
constexpr int captionPadding = 4;
constexpr int morePadding = 6;

int themeRowHeight()
{
    // Rounds to the nearest whole pixel where a plain cast would cut: 27.6 gives 28.
    return int(std::lround(ThemeStore::active().rowHeight));
}

void colourLabel(QLabel* label, const QColor& colour)
{
    // Works on a copy of the label's own palette, so its other colour roles stay as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The rows' list, with room above the first row and below the last.
class ContentsListView final : public QListView {
public:
    explicit ContentsListView(QWidget* parent)
        : QListView(parent)
    {
        // Viewport margins lie outside the scrolled area, so this room stays put while the rows
        // move between the two strips.
        setViewportMargins(0, bodyPadding, 0, bodyPadding);
    }
    static constexpr int bodyPadding = ContentsList::bodyPadding;
};

} // namespace

ContentsRow ContentsRow::moreRow(qint64 count)
{
    ContentsRow row;
    row.kind = Kind::more;
    row.id = QStringLiteral("\x01more");
    row.name = moreText(count);
    row.leftOut = count;
    return row;
}

QString ContentsRow::moreText(qint64 count)
{
    return QStringLiteral("and ") + QLocale().toString(count) + QStringLiteral(" more");
}

class ContentsList::Model final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    // A flat list: a valid parent is itself a row, and rows have no children.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows.size())
            return {};
        const ContentsRow& row = rows.at(index.row());
        if (role == Qt::DisplayRole)
            return row.name;
        if (role == Qt::ToolTipRole && !row.tooltip.isEmpty())
            return ControlStyle::nameTooltip(row.tooltip);
        return {};
    }
    void replace(QList<ContentsRow> next)
    {
        // With an unchanged count the indexes stay valid, so the view is only told that the
        // contents changed and is spared a reset. Five rows replaced by five others report rows 0
        // to 4; five replaced by six reset the model. Two empty lists report nothing, as there is
        // no first or last index to name.
        if (next.size() == rows.size()) {
            rows = std::move(next);
            if (!rows.isEmpty())
                emit dataChanged(index(0), index(int(rows.size()) - 1));
            return;
        }
        beginResetModel();
        rows = std::move(next);
        endResetModel();
    }
    QList<ContentsRow> rows;
};

class ContentsList::Delegate final : public QStyledItemDelegate {
public:
    // The list is the delegate's parent and so frees it; a view does not own the delegate set on
    // it.
    Delegate(ContentsList& list)
        : QStyledItemDelegate(&list)
        , m_list(list)
    {
    }
    // The fonts used here for the more and caption rows must match those in paint, or their text
    // no longer fits the height reserved. A more row is its font's height plus 12 pixels, a
    // caption its font's height plus 8.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const ContentsRow& row = m_list.m_model->rows.at(index.row());
        const int width = option.rect.width();
        switch (row.kind) {
        case ContentsRow::Kind::entry:
            return {width, themeRowHeight()};
        case ContentsRow::Kind::more:
            return {width, QFontMetrics(ControlStyle::font(ControlStyle::themeFontSize() - 1)).height() + 2 * morePadding};
        case ContentsRow::Kind::caption:
            return {width,
                    QFontMetrics(ControlStyle::font(ControlStyle::themeFontSize() - 2, QFont::Medium)).height()
                        + 2 * captionPadding};
        }
        return {width, themeRowHeight()};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const ContentsRow& row = m_list.m_model->rows.at(index.row());
        const QRect area = option.rect;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (row.kind == ContentsRow::Kind::more || row.kind == ContentsRow::Kind::caption) {
            const bool more = row.kind == ContentsRow::Kind::more;
            painter->setFont(more ? ControlStyle::font(ControlStyle::themeFontSize() - 1)
                                  : ControlStyle::font(ControlStyle::themeFontSize() - 2, QFont::Medium));
            painter->setPen(QColor(Theme::textTertiary));
            const QRect text = area.adjusted(16, 0, -16, 0);
            painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                              ControlStyle::elided(row.name, QFontMetricsF(painter->fontMetrics()), Qt::ElideRight, text.width()));
            painter->restore();
            return;
        }
        // The hover state reaches the delegate because the constructor turns on mouse tracking and
        // the viewport's hover attribute. A row without an action stays plain under the pointer.
        const bool hovered = row.hasAction && (option.state & QStyle::State_MouseOver);
        const QRectF highlight = QRectF(area).adjusted(outerMargin, 0, -outerMargin, 0);
        if (hovered)
            ControlStyle::fillShape(*painter, highlight, ControlStyle::themeRadius(), Theme::hover);
        // The two insets of 8 add up to the 16 pixels used by the header and by the more and
        // caption rows, so all their left edges line up; change them together. In a row 300 wide
        // the highlight spans 8 to 292, the content 16 to 284 and the icon 16 to 32. The name
        // starts at 40, and with a detail 50 wide it ends at 226, 8 short of the detail.
        const QRectF content = highlight.adjusted(innerMargin, 0, -innerMargin, 0);
        const QRectF icon(content.left(), content.center().y() - iconSide / 2.0, iconSide, iconSide);
        FileIcon::paintSymbol(*painter, icon, row.icon);
        const QFont detailFont = ControlStyle::font(ControlStyle::themeFontSize() - 1);
        const int detailWidth = row.detail.isEmpty() ? 0 : QFontMetrics(detailFont).horizontalAdvance(row.detail);
        const double nameLeft = icon.right() + 8;
        const double nameRight = content.right() - (detailWidth > 0 ? detailWidth + 8 : 0);
        const QFont nameFont = ControlStyle::font(ControlStyle::themeFontSize());
        painter->setFont(nameFont);
        painter->setPen(QColor(Theme::text));
        // The detail keeps its full width and the name gives way. When the detail leaves no room
        // the width is held at 0, not negative.
        const QRectF name(nameLeft, area.top(), std::max(0.0, nameRight - nameLeft), area.height());
        // Elided in the middle, so that both the start of a name and its ending, such as a file's
        // extension, stay readable.
        painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                          ControlStyle::elided(row.name, QFontMetricsF(nameFont), Qt::ElideMiddle, name.width()));
        if (detailWidth > 0) {
            painter->setFont(detailFont);
            painter->setPen(QColor(Theme::textTertiary));
            painter->drawText(QRectF(content.right() - detailWidth, area.top(), detailWidth, area.height()),
                              Qt::AlignRight | Qt::AlignVCenter, row.detail);
        }
        painter->restore();
        // Comes last, with the painter restored and `row` no longer needed, because it may run the
        // owner's onShown callback.
        const_cast<ContentsList&>(m_list).rowPainted(index.row());
    }

private:
    ContentsList& m_list;
};

ContentsList::ContentsList(QWidget* parent)
    : QWidget(parent)
{
    auto* column = Layouts::column(this);
    auto* header = new QWidget(this);
    header->setFixedHeight(headerHeight);
    m_header = new QHBoxLayout(header);
    m_header->setContentsMargins(16, 0, 16, 0);
    m_header->setSpacing(8);
    m_summary = new QLabel(header);
    m_summary->setTextFormat(Qt::PlainText);
    // The label's own width is ignored, so a long summary cannot force the whole widget to be
    // wider.
    m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_header->addWidget(m_summary, 1);
    m_header->addSpacing(8);
    column->addWidget(header);
    auto* rule = new QWidget(this);
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    column->addWidget(rule);

    m_model = new Model(this);
    m_view = new ContentsListView(this);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new Delegate(*this));
    m_view->setMouseTracking(true);
    m_view->viewport()->setAttribute(Qt::WA_Hover);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setAutoFillBackground(false);
    column->addWidget(m_view, 1);

    connect(m_view, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        const ContentsRow& row = m_model->rows.at(index.row());
        if (row.kind == ContentsRow::Kind::entry && row.hasAction && onActivate)
            onActivate(index.row());
    });
    // For a scroll area this position is already in viewport coordinates, so indexAt and the
    // viewport's mapToGlobal take it unchanged. The row's kind is not checked here, unlike on a
    // click: a more or caption row is passed on too.
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = m_view->indexAt(pos);
        if (index.isValid() && onContextMenu)
            onContextMenu(index.row(), m_view->viewport()->mapToGlobal(pos));
    });

    const auto applyTheme = [this, rule] {
        m_summary->setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
        colourLabel(m_summary, Theme::textSecondary);
        QPalette palette = rule->palette();
        palette.setColor(QPalette::Window, Theme::border);
        rule->setPalette(palette);
        // The sizes from sizeHint depend on the theme's font and row height, so the rows must be
        // measured again, not just repainted.
        m_view->doItemsLayout();
        m_view->viewport()->update();
    };
    ControlStyle::followTheme(this, applyTheme);
    applyTheme();
}

void ContentsList::setSummary(const QString& summary)
{
    m_summary->setText(summary);
}

QString ContentsList::summary() const
{
    return m_summary->text();
}

// The previous accessory is deleted once control returns to the event loop, so it may be replaced
// from within its own signal. Null just removes it. The pointer is guarded, so an accessory
// destroyed elsewhere is not deleted again.
void ContentsList::setAccessory(QWidget* accessory)
{
    if (m_accessory)
        m_accessory->deleteLater();
    m_accessory = accessory;
    if (accessory) {
        accessory->setParent(this);
        m_header->addWidget(accessory);
    }
}

void ContentsList::setRows(QList<ContentsRow> rows)
{
    m_model->replace(std::move(rows));
}

const QList<ContentsRow>& ContentsList::rows() const
{
    return m_model->rows;
}

// The rectangle moves as the list scrolls, and is empty for a row number out of range.
QRect ContentsList::rowRect(int row) const
{
    return m_view->visualRect(m_model->index(row));
}

void ContentsList::rowPainted(int row)
{
    if (row < 0 || row >= m_model->rows.size())
        return;
    const ContentsRow& painted = m_model->rows.at(row);
    if (painted.kind != ContentsRow::Kind::entry || m_seen.contains(painted.id))
        return;
    // Recorded before the callback runs, so a repaint it causes does not report the row twice. The
    // ids outlast setRows: an entry that returns under the same id stays silent, and rows sharing
    // an id are reported once.
    m_seen.insert(painted.id);
    if (onShown)
        onShown(row);
}

QWidget* placeholderText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text, so that markup characters in the text show as typed.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(ControlStyle::font(ControlStyle::themeFontSize()));
    ControlStyle::tintText(label, Theme::textTertiary);
    return label;
}
