#include "views/filelist/rows/ColumnRow.h"

#include "services/git/Git.h"
#include "support/Paths.h"
#include "services/themes/Theme.h"
#include "services/themes/ThemeStore.h"
#include "views/controls/style/ControlStyle.h"
#include "views/filelist/rows/ItemText.h"
#include "views/filelist/rows/RenameField.h"
#include "views/git/GitBadge.h"
#include "views/git/IgnoredDim.h"
#include "views/icons/CloudBadge.h"
#include "views/icons/FileIcon.h"
#include "views/icons/TagDots.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

QFont columnRowNameFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize());
}

} // namespace

ColumnRow::ColumnRow(Fields fields, QWidget* parent) : ItemCell(parent), m_fields(std::move(fields))
{
    m_icon = new FileIcon(m_fields.item, iconSize, this);
    m_tags = new TagDots(m_fields.item.url, this);
    m_cloud = new CloudBadge(m_fields.item.cloud, this);
    m_git = new GitBadge(m_fields.item, this);
    connect(&Git::shared(), &Git::reposChanged, this, &ColumnRow::followIgnored);
    connect(&Git::shared(), &Git::ignoredChanged, this, &ColumnRow::followIgnored);
    connect(&Git::shared(), &Git::rootsChanged, this, [this](const QString& folder) {
        if (folder == Paths::parent(m_fields.item.url))
            followIgnored();
    });
    ControlStyle::followTheme(this, [this] { refresh(); });
    refresh();
}

int ColumnRow::rowHeight()
{
    return int(std::lround(ThemeStore::active().rowHeight - 2));
}

QSize ColumnRow::sizeHint() const
{
    return {250, rowHeight()};
}

void ColumnRow::setFields(Fields fields)
{
    m_fields = std::move(fields);
    refresh();
}

std::optional<QColor> ColumnRow::background() const
{
    return ItemCell::background(m_fields.isSelected, m_fields.isActive, isHovering(), isDropTarget());
}

void ColumnRow::refresh()
{
    const FileItem& item = m_fields.item;
    setCellState(m_fields.isSelected, m_fields.isActive, item.isFolder, item.isHidden, m_fields.isCut,
                 m_fields.onDrop, m_fields.onSpring);
    setFixedHeight(rowHeight());
    m_icon->setItem(item);
    m_tags->setUrl(item.url);
    m_cloud->setState(item.cloud);
    m_git->setItem(item);
    const bool renaming = m_fields.isRenaming;
    m_tags->setVisible(!renaming);
    m_cloud->setVisible(!renaming);
    m_git->setVisible(!renaming);
    followRenaming(renaming, item.name, m_fields.onRename);
    setAccessibleName(ItemText::displayName(item));
    followIgnored();
    layoutChildren();
    update();
}

void ColumnRow::followIgnored()
{
    ControlStyle::setFade(m_icon, IgnoredDim::opacity(m_fields.item.url));
}

bool ColumnRow::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        layoutChildren();
        update();
    }
    return ItemCell::event(event);
}

void ColumnRow::resizeEvent(QResizeEvent* event)
{
    ItemCell::resizeEvent(event);
    layoutChildren();
}

void ColumnRow::layoutChildren()
{
    const qreal h = height() > 0 ? height() : rowHeight();
    const qreal centre = h / 2;
    qreal x = padding;
    m_icon->move(int(x), int(std::lround(centre - iconSize / 2)));
    x += iconSize + spacing;
    // What follows the name on the right: the chevron (when a folder) after at least 4 points.
    const qreal right = width() - padding - (m_fields.item.isFolder ? ControlStyle::symbolSide(chevronSize) + 4 : 4);
    if (renameField()) {
        const int fieldHeight = std::min(int(h), renameField()->sizeHint().height());
        renameField()->setGeometry(int(x), int(centre - fieldHeight / 2.0), int(std::max<qreal>(20, right - x)),
                                   fieldHeight);
        m_shownName.clear();
        return;
    }
    QList<QWidget*> badges;
    for (QWidget* badge : {static_cast<QWidget*>(m_tags), static_cast<QWidget*>(m_cloud), static_cast<QWidget*>(m_git)})
        if (badge->sizeHint().width() > 0)
            badges.append(badge);
    qreal badgesWidth = 0;
    for (QWidget* badge : badges)
        badgesWidth += spacing + badge->sizeHint().width();
    const QFontMetricsF metrics(columnRowNameFont());
    const QString name = ItemText::displayName(m_fields.item);
    const qreal available = std::max<qreal>(0, right - x - badgesWidth);
    m_shownName = ControlStyle::elided(name, metrics, Qt::ElideMiddle, available);
    m_nameLeft = x;
    x += metrics.horizontalAdvance(m_shownName);
    for (QWidget* badge : badges) {
        x += spacing;
        const QSize size = badge->sizeHint();
        badge->setGeometry(QRect(QPoint(int(x), int(std::lround(centre - size.height() / 2.0))), size));
        x += size.width();
    }
}

void ColumnRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCell(painter, QRectF(rect()), ControlStyle::themeRadius());
    if (!renameField()) {
        const QFont font = columnRowNameFont();
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(Theme::text.color());
        painter.drawText(QPointF(m_nameLeft, (height() - metrics.height()) / 2 + metrics.ascent()), m_shownName);
    }
    if (m_fields.item.isFolder) {
        const qreal side = ControlStyle::symbolSide(chevronSize);
        ControlStyle::drawSymbol(painter, QStringLiteral("chevron.right"),
                                 QPointF(width() - padding - side / 2, height() / 2.0), chevronSize,
                                 Theme::textTertiary.color());
    }
}
