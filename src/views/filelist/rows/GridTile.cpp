/*
 * Sizes, lays out and paints an item of the icon grid, and asks MediaInfo for caption details
 * while the tile is visible. New fields go through refresh(), which hands the item to the child
 * widgets, starts or ends renaming, and then has layoutName() wrap the name and layoutChildren()
 * resize the tile and place the parts. paintEvent() draws the lines that pass has stored and does
 * not wrap again. A built tile is measured by contentHeight(), while maximumHeight() and
 * estimatedHeights() work without a tile from the same fonts and paddings, so a change to one must
 * be carried over to the others.
 */
#include "views/filelist/rows/GridTile.h"

#include "services/git/Git.h"
#include "support/Paths.h"
#include "services/preview/MediaInfo.h"
#include "services/themes/Theme.h"
#include "services/themes/ThemeStore.h"
#include "support/Formatters.h"
#include "views/controls/style/ControlStyle.h"
#include "views/filelist/rows/ItemText.h"
#include "views/filelist/rows/RenameField.h"
#include "views/git/GitBadge.h"
#include "views/git/IgnoredDim.h"
#include "views/icons/CloudBadge.h"
#include "views/icons/TagDots.h"
#include "views/icons/Thumbnail.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// Wrapping, measuring and painting all take the name's font from here; if one of them used
// another, the stored lines would no longer match the width and height reserved for them.
QFont gridTileNameFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize() - 1);
}

QFont gridTileCaptionFont()
{
    return ControlStyle::font(GridTile::captionFontSize);
}

} // namespace

GridTile::GridTile(Fields fields, QWidget* parent) : ItemCell(parent), m_fields(std::move(fields))
{
    // The children must exist before refresh() at the end of the constructor, which uses them
    // without null checks. They have the tile as parent, so Qt deletes them with it.
    m_thumbnail = new Thumbnail(m_fields.item, m_fields.iconSize, this);
    m_cloud = new CloudBadge(m_fields.item.cloud, this);
    m_git = new GitBadge(m_fields.item, this);
    m_tags = new TagDots(m_fields.item.url, this);
    // contentHeight() reserves the caption's line whether or not details are known, so details
    // that arrive later need a repaint but no new layout.
    connect(&MediaInfo::shared(), &MediaInfo::detailsChanged, this, [this] {
        if (showsCaption(m_fields.item))
            update();
    });
    connect(&Git::shared(), &Git::reposChanged, this, &GridTile::followIgnored);
    connect(&Git::shared(), &Git::ignoredChanged, this, &GridTile::followIgnored);
    connect(&Git::shared(), &Git::rootsChanged, this, [this](const QString& folder) {
        if (folder == Paths::parent(m_fields.item.url))
            followIgnored();
    });
    ControlStyle::followTheme(this, [this] { refresh(); });
    refresh();
}

// A tile can be destroyed while its request is still held. The base class destructors can no
// longer reach this class's hideEvent(), so the request is given back here.
GridTile::~GridTile()
{
    if (m_captionShown)
        MediaInfo::shared().forget(m_fields.item.url);
}

void GridTile::setFields(Fields fields)
{
    // The item is told apart by its URL: a change of selection or size keeps the running request,
    // another item gives it back. That has to happen before m_fields is replaced, because forget()
    // needs the old URL.
    const bool sameItem = fields.item.url == m_fields.item.url;
    if (!sameItem && m_captionShown) {
        MediaInfo::shared().forget(m_fields.item.url);
        m_captionShown = false;
    }
    m_fields = std::move(fields);
    refresh();
    // A hidden tile asks for nothing here; showEvent() makes the request once it appears.
    if (isVisible() && showsCaption(m_fields.item) && !m_captionShown) {
        m_captionShown = true;
        MediaInfo::shared().request(m_fields.item);
    }
}

bool GridTile::showsCaption(const FileItem& item)
{
    return item.category == FileCategory::image || item.category == FileCategory::video;
}

std::optional<QString> GridTile::mediaLine(const FileItem& item)
{
    const auto found = MediaInfo::shared().details().constFind(item.url);
    // No entry yet and an entry with neither duration nor dimensions both give nullopt, which
    // paintEvent() draws as a blank caption.
    if (found == MediaInfo::shared().details().cend())
        return std::nullopt;
    QStringList parts;
    if (found->duration)
        parts.append(Formatters::duration(*found->duration));
    if (const auto dimensions = found->dimensions())
        parts.append(*dimensions);
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

// At an icon size of 72 the fixed parts with a caption are 8 + 72 + 6 + 6 + 8 = 100, to which two
// name lines and the caption's text height are added. The sum is rounded up so that no fraction of
// a line is cut off.
int GridTile::maximumHeight(double iconSize, bool withCaption)
{
    const qreal name = 2 * QFontMetricsF(gridTileNameFont()).lineSpacing();
    const qreal caption = withCaption ? spacing + QFontMetricsF(gridTileCaptionFont()).height() : 0;
    return int(std::ceil(verticalPadding + iconSize + spacing + name + caption + verticalPadding));
}

QList<qreal> GridTile::estimatedHeights(const QList<FileItem>& items, double iconSize, double width)
{
    const QFontMetricsF metrics(gridTileNameFont());
    const qreal available = width - 2 * horizontalPadding;
    const qreal oneLine = std::ceil(verticalPadding + iconSize + spacing + metrics.lineSpacing() + verticalPadding);
    const qreal secondLine = metrics.lineSpacing();
    const qreal caption = spacing + QFontMetricsF(gridTileCaptionFont()).height();
    // Shaping every name costs microseconds: Latin-1 names are summed from
    // their characters' advances, and shaped only when the sum comes close.
    std::array<qreal, 256> advances{};
    for (int c = 0; c < 256; ++c)
        advances[size_t(c)] = metrics.horizontalAdvance(QChar(c));
    // With a width of 108 the name has 108 - 12 = 96. A sum of advances below 86.4 counts as
    // fitting and one above 105.6 as too wide; between them kerning and shaping could decide, so
    // the name is measured. The first character beyond Latin-1 has no entry in the table and sends
    // the whole name to be measured at once.
    const auto fits = [&](const QString& name) {
        qreal sum = 0;
        for (const QChar c : name) {
            if (c.unicode() > 0xff)
                return metrics.horizontalAdvance(name) <= available;
            sum += advances[c.unicode()];
        }
        if (sum < available * 0.9)
            return true;
        if (sum > available * 1.1)
            return false;
        return metrics.horizontalAdvance(name) <= available;
    };
    QList<qreal> heights;
    heights.reserve(items.size());
    for (const FileItem& item : items) {
        // A name that fits the width takes one line, any other two (wrapped or cut in the middle).
        const QString name = ItemText::displayName(item);
        // A name for which breaksLine() holds counts as two lines without being measured.
        const bool oneLineName = !ControlStyle::breaksLine(name) && fits(ControlStyle::singleLine(name));
        heights.append(std::ceil(oneLine + (oneLineName ? 0 : secondLine) + (showsCaption(item) ? caption : 0)));
    }
    return heights;
}

QRectF GridTile::iconFrame() const
{
    return QRectF((m_fields.width - m_fields.iconSize) / 2, verticalPadding, m_fields.iconSize, m_fields.iconSize);
}

qreal GridTile::nameTop() const
{
    return verticalPadding + m_fields.iconSize + spacing;
}

// Follows the same steps as paintEvent(): the rename field or the name's lines, then the caption.
// An empty list of lines still takes the height of one, as it does when painting.
int GridTile::contentHeight() const
{
    qreal height = nameTop();
    if (renameField())
        height += renameField()->sizeHint().height();
    else
        height += std::max<qsizetype>(1, m_nameLines.size()) * QFontMetricsF(gridTileNameFont()).lineSpacing();
    if (showsCaption(m_fields.item))
        height += spacing + QFontMetricsF(gridTileCaptionFont()).height();
    return int(std::ceil(height + verticalPadding));
}

QSize GridTile::sizeHint() const
{
    return {int(std::ceil(m_fields.width)), contentHeight()};
}

bool GridTile::event(QEvent* event)
{
    // The name's lines make room for the dots.
    if (event->type() == QEvent::LayoutRequest)
        layoutName();
    return ItemCell::event(event);
}

// followRenaming() has to come before layoutName(), since the height and the placing of the parts
// depend on whether renameField() is set.
void GridTile::refresh()
{
    const FileItem& item = m_fields.item;
    setCellState(m_fields.isSelected, m_fields.isFocused, item.isFolder, item.isHidden, m_fields.isCut,
                 m_fields.onDrop, m_fields.onSpring);
    m_thumbnail->setItem(item);
    m_thumbnail->setSide(m_fields.iconSize);
    m_cloud->setState(item.cloud);
    m_git->setItem(item);
    m_tags->setUrl(item.url);
    m_tags->setVisible(!m_fields.isRenaming);
    setToolTip(ControlStyle::nameTooltip(item.name));
    setAccessibleName(ItemText::displayName(item));

    followRenaming(m_fields.isRenaming, item.name, m_fields.onRename);
    followIgnored();
    layoutName();
}

void GridTile::layoutName()
{
    const QSize before = size();
    m_nameLines.clear();
    if (!m_fields.isRenaming) {
        const qreal dots = m_tags->sizeHint().width();
        // Both lines are wrapped to the width left beside the dots, although the dots stand only
        // in the first. Dots 20 wide in a tile of 108 leave 108 - 12 - 24 = 72.
        const qreal available = m_fields.width - 2 * horizontalPadding - (dots > 0 ? dots + 4 : 0);
        m_nameLines = ItemText::wrappedMiddle(ItemText::displayName(m_fields.item), gridTileNameFont(), available, 2);
    }
    layoutChildren();
    // The parent layout is told only when the tile's size really changed, which spares it a pass
    // for each change of selection or focus.
    if (size() != before)
        updateGeometry();
    update();
}

// Fades the thumbnail alone; the name and badges keep their strength. The fade for hidden and cut
// items is separate and is set on the whole cell by setCellState().
void GridTile::followIgnored()
{
    ControlStyle::setFade(m_thumbnail, IgnoredDim::opacity(m_fields.item.url));
}

void GridTile::layoutChildren()
{
    // The tile gives itself its size, so sizeHint() must already see the new name lines or the
    // rename field.
    resize(sizeHint());
    const QRectF icon = iconFrame();
    m_thumbnail->move(icon.topLeft().toPoint());
    const QSize cloud = m_cloud->sizeHint();
    m_cloud->setGeometry(QRect(QPoint(int(icon.right() - cloud.width()), int(icon.bottom() - cloud.height())), cloud));
    const QSize git = m_git->sizeHint();
    // The git badge sits gitBadgePadding inside the icon's corner. With the icon's right edge at
    // 90 and a badge 14 wide, the box is 20 wide and the badge starts at 90 - 20 + 3 = 73, ending
    // at 87.
    const QSize gitBox = git + QSize(int(2 * gitBadgePadding), int(2 * gitBadgePadding));
    m_git->setGeometry(QRect(QPoint(int(icon.right() - gitBox.width() + gitBadgePadding),
                                    int(icon.bottom() - gitBox.height() + gitBadgePadding)),
                             git));
    if (renameField()) {
        const int fieldHeight = renameField()->sizeHint().height();
        renameField()->setGeometry(int(horizontalPadding), int(nameTop()), int(m_fields.width - 2 * horizontalPadding),
                                   fieldHeight);
    }
    const QSize dots = m_tags->sizeHint();
    if (!m_nameLines.isEmpty() && dots.width() > 0) {
        const QFontMetricsF metrics(gridTileNameFont());
        // Dots and first line are centred together as one row, and paintEvent() repeats this sum
        // for the text. In a tile of 108, dots of 20 and a line of 40 make a row of 64: the dots
        // start at 22 and the text at 46.
        const qreal row = dots.width() + 4 + metrics.horizontalAdvance(m_nameLines.first());
        const qreal left = (m_fields.width - row) / 2;
        m_tags->setGeometry(QRect(QPoint(int(left), int(nameTop() + (metrics.height() - dots.height()) / 2)), dots));
    }
}

void GridTile::showEvent(QShowEvent* event)
{
    ItemCell::showEvent(event);
    // m_captionShown pairs each request with one forget(), even if a show event comes without a
    // hide event before it.
    if (showsCaption(m_fields.item) && !m_captionShown) {
        m_captionShown = true;
        MediaInfo::shared().request(m_fields.item);
    }
}

void GridTile::hideEvent(QHideEvent* event)
{
    if (m_captionShown) {
        m_captionShown = false;
        MediaInfo::shared().forget(m_fields.item.url);
    }
    ItemCell::hideEvent(event);
}

void GridTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF whole(0, 0, width(), contentHeight());
    paintCell(painter, whole, ControlStyle::themeRadius() + 2);

    qreal y = nameTop();
    const QFont nameFont = gridTileNameFont();
    const QFontMetricsF metrics(nameFont);
    if (!renameField()) {
        painter.setFont(nameFont);
        painter.setPen(m_fields.isSelected ? Theme::text.color() : Theme::textSecondary.color());
        const qreal dots = m_tags->sizeHint().width();
        for (qsizetype i = 0; i < m_nameLines.size(); ++i) {
            const qreal lineWidth = metrics.horizontalAdvance(m_nameLines[i]);
            qreal left = (m_fields.width - lineWidth) / 2;
            if (i == 0 && dots > 0)
                left = (m_fields.width - (dots + 4 + lineWidth)) / 2 + dots + 4;
            // drawText() takes the baseline, not the top of the line, hence the ascent.
            painter.drawText(QPointF(left, y + metrics.ascent()), m_nameLines[i]);
            y += metrics.lineSpacing();
        }
        if (m_nameLines.isEmpty())
            y += metrics.lineSpacing();
    } else {
        y += renameField()->sizeHint().height();
    }
    if (showsCaption(m_fields.item)) {
        y += spacing;
        const QFont captionFont = gridTileCaptionFont();
        const QFontMetricsF caption(captionFont);
        // The blank stands in until details are known.
        const QString text = mediaLine(m_fields.item).value_or(QStringLiteral(" "));
        painter.setFont(captionFont);
        painter.setPen(Theme::textTertiary.color());
        const QString shown = caption.elidedText(text, Qt::ElideRight, m_fields.width - 2 * horizontalPadding);
        painter.drawText(QPointF((m_fields.width - caption.horizontalAdvance(shown)) / 2, y + caption.ascent()), shown);
    }
}
