/*
 * Draws the panel's current level as tinted blocks, with the children of large folders nested
 * inside, and turns mouse moves and clicks into hovering and opening on the panel. level() lays
 * out a level when it is first needed and keeps it in m_levels; painting, hit testing and
 * highlighting read that same layout. Each level also keeps an unlit picture of itself, so a hover
 * change repaints little more than the block concerned. m_lit holds indexes into the current
 * level's blocks and must be worked out again whenever the levels change. Dropping a level cancels
 * its background painting.
 */
#include "views/space/TreemapView.h"

#include "records/FileCategory.h"
#include "services/space/TreemapLayout.h"
#include "services/themes/Theme.h"
#include "support/ByteCountFormatter.h"
#include "support/Paths.h"
#include "support/concurrency/Async.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/SymbolImage.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPainter>

#include <utility>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr qreal treemapTopNested = 140;   // a folder block wider than this …
constexpr qreal treemapTopNestedH = 100;  // … and taller than this shows its children
// Labels need a block both wider and taller than these limits, measured on the laid-out rectangle
// before its inset. One exactly 70 wide stays without.
constexpr qreal treemapLabelW = 70;
constexpr qreal treemapLabelH = 34;
constexpr qreal treemapNestedLabelW = 64;
constexpr qreal treemapNestedLabelH = 30;

// Keeps the order of the blocks, so that rectangle i of the layout belongs to block i.
QList<double> treemapWeights(const QList<SpacePanel::Block>& blocks)
{
    QList<double> weights;
    weights.reserve(blocks.size());
    for (const SpacePanel::Block& block : blocks)
        weights.append(double(block.size));
    return weights;
}

// The drawn shape of a laid-out rectangle: 1 point in on every side.
QRectF treemapInset(const QRectF& rect)
{
    // Two neighbours, each drawn 1 point in, end up 2 points apart. A rectangle 1.5 wide would
    // come out negative, so it is held at 0, and treemapShape() then skips it as empty.
    return {rect.x() + 1, rect.y() + 1, std::max(0.0, rect.width() - 2), std::max(0.0, rect.height() - 2)};
}

// A block's body and, over it, its edge: a ring of `width` just inside the
// body, filled rather than stroked (the cheaper of the two).
void treemapShape(QPainter& painter, const QRectF& shape, qreal radius, const QColor& body, const QColor& edge, qreal width)
{
    if (shape.isEmpty())
        return;
    const QPainterPath outer = ControlStyle::continuousRect(shape, radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    painter.drawPath(outer);
    QPainterPath ring = outer;
    // With the odd-even rule, the area inside the second outline counts twice and is left out,
    // which leaves a ring. A shape too small for that, such as one 3 wide with an edge of 1.5,
    // gets no second outline and is covered by the edge colour entirely.
    if (shape.width() > 2 * width && shape.height() > 2 * width)
        ring.addPath(ControlStyle::continuousRect(shape.adjusted(width, width, -width, -width), std::max<qreal>(0, radius - width)));
    ring.setFillRule(Qt::OddEvenFill);
    painter.setBrush(edge);
    painter.drawPath(ring);
}

void treemapText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color)
{
    painter.setFont(font);
    painter.setPen(color);
    const QString shown = ControlStyle::elided(text, QFontMetricsF(font), Qt::ElideRight, rect.width());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, shown);
}

} // namespace

// Mouse tracking brings move events without a pressed button, which hovering depends on. A change
// of level can keep earlier layouts, but a new revision or theme drops them, because sizes, fonts
// and colours are copied into each level when it is made.
TreemapView::TreemapView(SpacePanel& panel, QWidget* parent)
    : QWidget(parent), m_panel(panel)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    connect(&panel, &SpacePanel::currentChanged, this, &TreemapView::followLevel);
    connect(&panel, &SpacePanel::revisionChanged, this, &TreemapView::invalidate);
    connect(&panel, &SpacePanel::hoveredChanged, this, &TreemapView::followHovered);
    ControlStyle::followTheme(this, [this] { invalidate(); });
}

// Drops the levels from `first` to the end. The flag is raised before the level goes, since a job
// on the pool may still hold a copy of it and would otherwise deliver a picture for a level that
// is no longer kept.
void TreemapView::dropLevels(std::vector<Level>::iterator first) const
{
    for (auto level = first; level != m_levels.end(); ++level)
        level->painting.cancel();
    m_levels.erase(first, m_levels.end());
}

void TreemapView::invalidate()
{
    dropLevels(m_levels.begin());
    // When something is hovered, this lays out the current level again at once; otherwise that
    // waits until the next paint or mouse event.
    m_lit = litFor(m_panel.hovered());
    update();
}

// Keeps the levels on the way from the top to the one now shown; a level
// below it or beside it is dropped.
void TreemapView::followLevel()
{
    std::vector<const SpaceNode*> path;
    for (const SpaceNode* node = m_panel.current(); node; node = node->parent)
        path.push_back(node);
    // The stable form keeps the surviving levels in their order, with those above before those
    // below. level() relies on this when it cuts off what follows the level it found.
    const auto kept = std::stable_partition(m_levels.begin(), m_levels.end(), [&path](const Level& level) {
        return std::find(path.begin(), path.end(), level.node) != path.end();
    });
    dropLevels(kept);
    m_lit = litFor(m_panel.hovered());
    update();
}

void TreemapView::followHovered()
{
    const Lit lit = litFor(m_panel.hovered());
    if (lit == m_lit)
        return;
    // The old area is taken before m_lit changes, because both the block that loses the highlight
    // and the one that gains it need a repaint.
    const QRect before = litArea(m_lit);
    m_lit = lit;
    update(before);
    update(litArea(m_lit));
}

// Returns the current level, making it if needed, and leaves it as the last one in m_levels. The
// reference holds until the list next changes, as adding a level may move the others in memory.
// Even const callers such as drawn() can cause a layout here.
TreemapView::Level& TreemapView::level() const
{
    const SpaceNode* current = m_panel.current();
    if (!m_levels.empty() && m_levels.back().node == current)
        return m_levels.back();
    const auto known = std::find_if(m_levels.begin(), m_levels.end(),
                                    [current](const Level& level) { return level.node == current; });
    if (known != m_levels.end()) {
        // Back up to a level above: the ones below it go.
        dropLevels(known + 1);
        return m_levels.back();
    }
    Level& made = m_levels.emplace_back();
    made.node = current;
    // Without a current node the level stays in the list with no blocks, so callers can loop over
    // it without a check of their own.
    if (!current)
        return made;
    made.url = current->url();
    made.style.name = ControlStyle::font(11, QFont::Medium);
    made.style.size = ControlStyle::font(10);
    made.style.nestedName = ControlStyle::font(10, QFont::Medium);
    made.style.nestedSize = ControlStyle::font(9);
    made.style.text = Theme::text;
    made.style.textSecondary = Theme::textSecondary;
    // Fonts, colours, symbols and the pixel ratio are gathered here, so that the style can be
    // copied to a painting job as one value.
    made.style.ratio = devicePixelRatioF();
    const QList<SpacePanel::Block> blocks = SpacePanel::blocks(*current);
    // The rectangles fit the widget's size at this moment, which is why resizeEvent() drops the
    // levels.
    const QList<QRectF> rects = Treemap::layout(treemapWeights(blocks), QRectF(0, 0, width(), height()));
    made.drawn.reserve(blocks.size());
    for (int i = 0; i < blocks.size(); ++i) {
        Drawn block{blocks[i], rects[i], {}, {}, {}, {}};
        // The hue follows the block's position in the list. A block without an item stands for the
        // smaller files grouped together and gets a neutral colour.
        block.tint = blocks[i].item ? QColor::fromHsvF(float(SpacePanel::hue(i)), 0.5f, 0.85f)
                                    : QColor(Theme::textTertiary);
        const SpaceNode* item = blocks[i].item;
        if (item) {
            block.name = item->name;
            block.symbol = FileCategory(item->name, item->isFolder, item->isPackage).symbol();
            // One image serves all blocks with the same symbol. It is stored as a QImage because
            // the picture may be painted on another thread, where a QPixmap should not be used.
            if (!made.style.symbols.contains(block.symbol)) {
                QImage image = SymbolImage::pixmap(block.symbol, ControlStyle::symbolSide(9), Theme::text,
                                                   made.style.ratio).toImage();
                image.setDevicePixelRatio(made.style.ratio);
                made.style.symbols.insert(block.symbol, image);
            }
        } else {
            block.name = QStringLiteral("Smaller files");
        }
        const qreal w = rects[i].width();
        const qreal h = rects[i].height();
        // A package is drawn as one plain block, even though it is a folder.
        if (item && item->isFolder && !item->isPackage && w > treemapTopNested && h > treemapTopNestedH) {
            const QRectF shape = treemapInset(rects[i]);
            const QList<SpacePanel::Block> kids = SpacePanel::nested(*item);
            // Leaves 6 points at the left, right and bottom and 36 at the top for the label. A
            // block of 162 by 122 has a shape of 160 by 120, which leaves 148 by 78 for its
            // children. The size limits above keep both values well over zero.
            const QList<QRectF> inner =
                Treemap::layout(treemapWeights(kids), QRectF(0, 0, shape.width() - 12, shape.height() - 42));
            const QPointF origin = shape.topLeft() + QPointF(6, 36);
            block.nested.reserve(kids.size());
            // Moves the child into the widget's coordinates, so hit testing and painting need no
            // offsets. Its name is copied as well: painting tests node pointers for null but does
            // not follow them, which matters on the pool.
            for (int k = 0; k < kids.size(); ++k)
                block.nested.append({kids[k], inner[k].translated(origin), kids[k].item ? kids[k].item->name : QString()});
        }
        made.drawn.append(std::move(block));
    }
    return made;
}

const QList<TreemapView::Drawn>& TreemapView::drawn() const
{
    return level().drawn;
}

// Finds the block for a hovered url, whether the hover began on this map or elsewhere. A kid of -1
// means the block itself, otherwise it is the index of a nested child. A url outside the drawn
// blocks gives the empty result.
TreemapView::Lit TreemapView::litFor(const std::optional<QString>& hovered) const
{
    if (!hovered || !m_panel.current())
        return {};
    const Level& shown = level();
    // Blocks are the level's children and theirs, so their urls are the
    // level's with one or two names appended.
    for (int i = 0; i < shown.drawn.size(); ++i) {
        const Drawn& block = shown.drawn[i];
        if (!block.block.item)
            continue;
        const QString url = Paths::appending(shown.url, block.block.item->name);
        if (*hovered == url)
            return {i, -1};
        // Skips the children unless the url lies inside this block. With a block at /a/b, /a/b/c
        // passes, while /a/bc starts the same but has no slash at the next position. The length is
        // tested first because at() must not read past the end.
        if (block.nested.isEmpty() || !hovered->startsWith(url) || hovered->size() <= url.size()
            || hovered->at(url.size()) != u'/')
            continue;
        for (int k = 0; k < block.nested.size(); ++k) {
            const SpaceNode* kid = block.nested[k].block.item;
            if (kid && *hovered == Paths::appending(url, kid->name))
                return {i, k};
        }
    }
    return {};
}

// Rounds outwards to whole points, so soft edges fall inside the repainted area. An index that
// does not fit the present blocks gives an empty rectangle.
QRect TreemapView::litArea(const Lit& lit) const
{
    if (lit.block < 0)
        return {};
    const QList<Drawn>& blocks = drawn();
    if (lit.block >= blocks.size())
        return {};
    const Drawn& block = blocks[lit.block];
    if (lit.kid < 0)
        return block.rect.toAlignedRect();
    if (lit.kid >= block.nested.size())
        return {};
    return block.nested[lit.kid].rect.toAlignedRect();
}

// Tests the laid-out rectangles, not the drawn shapes, so a point in the gap between two blocks
// still hits one of them. Nested children come first because they lie over their folder; the label
// and padding around them count as the folder.
TreemapView::Target TreemapView::targetAt(const QPointF& point) const
{
    for (const Drawn& block : drawn()) {
        if (!block.rect.contains(point))
            continue;
        for (const Nested& kid : block.nested) {
            if (kid.rect.contains(point)) {
                // A nested group of smaller files has no node to hover, but a click on it opens
                // the folder around it.
                Target target{kid.block.item, kid.block.item ? kid.block.item : block.block.item, {}};
                target.help = SpacePanel::helpText(kid.block.item, kid.block.size, true);
                return target;
            }
        }
        return {block.block.item, block.block.item, SpacePanel::helpText(block.block.item, block.block.size, false)};
    }
    return {};
}

// Paints one block with its children from the arguments alone, since picture() also runs this on
// the pool. `dirty` saves work by skipping children and the label outside it; cutting off the
// drawing at its edge is left to the caller's clip.
void TreemapView::paintBlock(QPainter& painter, const Drawn& block, const Style& style, bool lit, int litKid,
                             const QRectF& dirty)
{
    const QFont& name = style.name;
    const QFont& size = style.size;
    const QFont& nestedName = style.nestedName;
    const QFont& nestedSize = style.nestedSize;
    const qreal nameHeight = QFontMetricsF(name).height();
    const qreal nestedNameHeight = QFontMetricsF(nestedName).height();
    const QRectF shape = treemapInset(block.rect);
    treemapShape(painter, shape, 4, ControlStyle::faded(block.tint, lit ? 0.42 : 0.24),
                 ControlStyle::faded(block.tint, lit ? 0.9 : 0.45), lit ? 1.5 : 1);
    for (int k = 0; k < block.nested.size(); ++k) {
        const Nested& kid = block.nested[k];
        if (!kid.rect.intersects(dirty))
            continue;
        const QRectF kidShape = treemapInset(kid.rect);
        const bool kidLit = k == litKid;
        // The group of smaller files is the faintest. It cannot be lit, because litFor() returns
        // only children that have an item.
        const qreal fill = !kid.block.item ? 0.06 : kidLit ? 0.36 : 0.16;
        treemapShape(painter, kidShape, 3, ControlStyle::faded(block.tint, fill),
                     ControlStyle::faded(block.tint, kidLit ? 0.8 : 0.3), 1);
        if (kid.block.item && kid.rect.width() > treemapNestedLabelW && kid.rect.height() > treemapNestedLabelH) {
            const QRectF text = kidShape.adjusted(4, 4, -4, -4);
            treemapText(painter, text, kid.name, nestedName, style.text);
            treemapText(painter, text.adjusted(0, nestedNameHeight, 0, 0), ByteCountFormatter::file(kid.block.size),
                        nestedSize, style.textSecondary);
        }
    }
    if (block.rect.width() > treemapLabelW && block.rect.height() > treemapLabelH) {
        QRectF text = shape.adjusted(6, 6, -6, -6);
        // The label's two lines; nested blocks start below them.
        const qreal labelHeight = nameHeight + 1 + QFontMetricsF(size).height();
        // Spares measuring and eliding the label when just a nested child is being repainted. With
        // lines of 14 and 12, the label is 14 + 1 + 12 = 27 high and ends 33 below the top of the
        // shape, short of the children at 36.
        if (!QRectF(text.left(), text.top(), text.width(), labelHeight).intersects(dirty))
            return;
        QRectF line = text;
        if (block.block.item) {
            const qreal side = ControlStyle::symbolSide(9);
            const QImage symbol = style.symbols.value(block.symbol);
            if (!symbol.isNull())
                painter.drawImage(QPointF(line.left(), line.top() + nameHeight / 2 - side / 2), symbol);
            // The name alone moves right to make room for the symbol; the size line below it
            // starts at the left edge.
            line.setLeft(line.left() + side + 4);
        }
        treemapText(painter, line, block.name, name, style.text);
        treemapText(painter, text.adjusted(0, nameHeight + 1, 0, 0), ByteCountFormatter::file(block.block.size), size,
                    style.textSecondary);
    }
}

// Passes the highlight to either the block or one of its children: when a child is lit, its folder
// is painted unlit. The flag is checked between blocks, so a cancelled job stops soon and leaves
// an unfinished picture, which paintLater() discards.
void TreemapView::paintMap(QPainter& painter, const QList<Drawn>& blocks, const Style& style, const QRectF& dirty,
                           const Lit& lit, const CancelFlag& cancel)
{
    for (int i = 0; i < blocks.size() && !cancel.isCancelled(); ++i) {
        if (blocks[i].rect.intersects(dirty))
            paintBlock(painter, blocks[i], style, i == lit.block && lit.kid < 0, i == lit.block ? lit.kid : -1, dirty);
    }
}

QImage TreemapView::picture(const QList<Drawn>& blocks, QSize size, const Style& style, const CancelFlag& cancel)
{
    // The image is sized in pixels, while the painter goes on working in points: 400 by 300 at a
    // ratio of 2 gives 800 by 600. The transparent fill lets the widget's background show between
    // the blocks and through them.
    QImage image(size * style.ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(style.ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Nothing is lit here, so the same picture serves whatever is hovered later.
    paintMap(painter, blocks, style, QRectF(QPointF(0, 0), QSizeF(size)), {}, cancel);
    return image;
}

// A level entered from the one above: that level's picture holds its block,
// which stands in for the level until its own picture is drawn.
std::optional<std::pair<QRectF, QImage>> TreemapView::standIn(const Level& level) const
{
    if (!level.node || !level.node->parent)
        return std::nullopt;
    for (const Level& above : m_levels) {
        if (above.node != level.node->parent || above.base.isNull() || above.base.devicePixelRatio() != level.style.ratio)
            continue;
        for (const Drawn& block : above.drawn) {
            if (block.block.item == level.node)
                return std::pair(treemapInset(block.rect), above.base);
        }
    }
    return std::nullopt;
}

// Draws the level's picture on the shared pool, where Qt fills every shape
// on the drawing thread rather than handing large ones to the pool in parts.
void TreemapView::paintLater(Level& level)
{
    // Paint events can come again while the job runs, and this keeps them from starting a second
    // one.
    if (level.isPainting)
        return;
    level.isPainting = true;
    const CancelFlag cancel = level.painting;
    // The job gets copies of the blocks, style and size, so the level may be moved or dropped
    // while it runs. It also checks the flag before it starts, as it may have been cancelled while
    // waiting in the queue.
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                     [blocks = level.drawn, style = level.style, size = size(), cancel] {
                                         return cancel.isCancelled() ? QImage() : picture(blocks, size, style, cancel);
                                     }),
                   this, [this, node = level.node, cancel](const QImage& image) {
                       // A level that went has its flag raised; a kept one is the only one for its node.
                       if (cancel.isCancelled() || image.isNull())
                           return;
                       // Looks the level up again by its node, since a reference from before the
                       // job could point to memory the list has left.
                       for (Level& kept : m_levels) {
                           if (kept.node == node && kept.isPainting) {
                               kept.base = image;
                               kept.isPainting = false;
                           }
                       }
                       update();
                       if (isSettled())
                           emit settled();
                   });
}

bool TreemapView::isSettled() const
{
    const Level& shown = level();
    // A picture made for another pixel ratio does not count.
    return !shown.base.isNull() && shown.base.devicePixelRatio() == devicePixelRatioF();
}

void TreemapView::paintEvent(QPaintEvent* event)
{
    Level& shown = level();
    if (size().isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isSettled()) {
        if (const auto above = standIn(shown)) {
            // The block enlarged, until the level's own picture comes.
            const qreal ratio = above->second.devicePixelRatio();
            const QRectF& from = above->first;
            // The source rectangle is given in image pixels, hence the ratio. A shape at 10, 20 of
            // 100 by 50 is read at a ratio of 2 from 20, 40 with 200 by 100.
            painter.drawImage(QRectF(rect()), above->second,
                              QRectF(from.topLeft() * ratio, from.size() * ratio));
            paintLater(shown);
            return;
        }
        // Raises the old flag, so that a job still running cannot replace the picture made here,
        // then puts a new flag in its place for later jobs.
        shown.painting.cancel();
        shown.painting = CancelFlag();
        shown.isPainting = false;
        shown.style.ratio = devicePixelRatioF();
        shown.base = picture(shown.drawn, size(), shown.style);
    }
    // The picture everywhere but the lit block, which is drawn afresh.
    const QRect lit = litArea(m_lit) & event->rect();
    // The lit area is left out because the block colours are translucent: painted over the
    // picture, the lit block would blend with its unlit self.
    painter.setClipRegion(event->region() - lit);
    painter.drawImage(0, 0, shown.base);
    if (lit.isEmpty())
        return;
    painter.setClipRect(lit);
    // Paints whatever touches the lit area, so a lit child gets its folder's body beneath it
    // again. The clip keeps the rest untouched.
    paintMap(painter, shown.drawn, shown.style, QRectF(lit), m_lit);
}

void TreemapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    dropLevels(m_levels.begin());
    // Comes after the levels are dropped, so that the indexes belong to the new layout. The resize
    // itself brings the repaint.
    m_lit = litFor(m_panel.hovered());
}

void TreemapView::hoverAt(const QPointF& point)
{
    const Target target = targetAt(point);
    const std::optional<QString> url = target.item ? std::optional(target.item->url()) : std::nullopt;
    // Moves within one block end here, so the panel hears only of changes. The group of smaller
    // files counts as no url.
    if (url == m_entered)
        return;
    // m_entered already holds the new url when the panel is called, while the panel is told both
    // the one left and the one entered.
    m_panel.moveHover(std::exchange(m_entered, url), url);
}

void TreemapView::mouseMoveEvent(QMouseEvent* event)
{
    hoverAt(event->position());
}

void TreemapView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Reports the block last entered from this map, and nothing if the pointer was over none.
    if (m_entered)
        m_panel.leave(*m_entered);
    m_entered.reset();
}

void TreemapView::mousePressEvent(QMouseEvent* event)
{
    // Remembers what the press would open; another button clears it. Accepting the event keeps the
    // click from passing to the widgets behind the map.
    m_pressed = event->button() == Qt::LeftButton ? targetAt(event->position()).opens : nullptr;
    event->accept();
}

void TreemapView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Cleared before the panel opens anything, as that can change the level. Press and release
    // must agree on the node to open: pressing on a folder's group of smaller files and releasing
    // on its label still opens the folder, but releasing on another block does nothing.
    const SpaceNode* pressed = std::exchange(m_pressed, nullptr);
    if (pressed && event->button() == Qt::LeftButton && targetAt(event->position()).opens == pressed)
        m_panel.open(pressed);
}

bool TreemapView::event(QEvent* event)
{
    // The text depends on the block under the pointer, so it is looked up at the time of asking.
    // Over an empty spot, a tooltip still showing is hidden.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = targetAt(help->pos()).help;
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), ControlStyle::nameTooltip(text), this);
        return true;
    }
    return QWidget::event(event);
}
