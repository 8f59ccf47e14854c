#include "views/space/TreemapView.h"

#include "platform/ByteCountFormatter.h"
#include "records/FileCategory.h"
#include "services/space/TreemapLayout.h"
#include "services/themes/Theme.h"
#include "views/controls/ControlStyle.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr qreal treemapTopNested = 140;   // a folder block wider than this …
constexpr qreal treemapTopNestedH = 100;  // … and taller than this shows its children
constexpr qreal treemapLabelW = 70;
constexpr qreal treemapLabelH = 34;
constexpr qreal treemapNestedLabelW = 64;
constexpr qreal treemapNestedLabelH = 30;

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
    return {rect.x() + 1, rect.y() + 1, std::max(0.0, rect.width() - 2), std::max(0.0, rect.height() - 2)};
}

void treemapText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color)
{
    painter.setFont(font);
    painter.setPen(color);
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, shown);
}

} // namespace

TreemapView::TreemapView(SpacePanel& panel, QWidget* parent)
    : QWidget(parent), m_panel(panel)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    connect(&panel, &SpacePanel::currentChanged, this, &TreemapView::invalidate);
    connect(&panel, &SpacePanel::revisionChanged, this, &TreemapView::invalidate);
    connect(&panel, &SpacePanel::hoveredChanged, this, qOverload<>(&QWidget::update));
    ControlStyle::followTheme(this, [this] { invalidate(); });
}

void TreemapView::invalidate()
{
    m_drawn.reset();
    update();
}

const QList<TreemapView::Drawn>& TreemapView::drawn() const
{
    if (m_drawn)
        return *m_drawn;
    m_drawn.emplace();
    const SpaceNode* level = m_panel.current();
    if (!level)
        return *m_drawn;
    const QList<SpacePanel::Block> blocks = SpacePanel::blocks(*level);
    const QList<QRectF> rects = Treemap::layout(treemapWeights(blocks), QRectF(0, 0, width(), height()));
    for (int i = 0; i < blocks.size(); ++i) {
        Drawn block{blocks[i], rects[i], {}, {}};
        block.tint = blocks[i].item ? QColor::fromHsvF(float(SpacePanel::hue(i)), 0.5f, 0.85f)
                                    : QColor(Theme::textTertiary);
        const SpaceNode* item = blocks[i].item;
        const qreal w = rects[i].width();
        const qreal h = rects[i].height();
        if (item && item->isFolder && !item->isPackage && w > treemapTopNested && h > treemapTopNestedH) {
            const QRectF shape = treemapInset(rects[i]);
            const QList<SpacePanel::Block> kids = SpacePanel::nested(*item);
            const QList<QRectF> inner =
                Treemap::layout(treemapWeights(kids), QRectF(0, 0, shape.width() - 12, shape.height() - 42));
            const QPointF origin = shape.topLeft() + QPointF(6, 36);
            for (int k = 0; k < kids.size(); ++k)
                block.nested.append({kids[k], inner[k].translated(origin)});
        }
        m_drawn->append(std::move(block));
    }
    return *m_drawn;
}

TreemapView::Target TreemapView::targetAt(const QPointF& point) const
{
    for (const Drawn& block : drawn()) {
        if (!block.rect.contains(point))
            continue;
        for (const Nested& kid : block.nested) {
            if (kid.rect.contains(point)) {
                Target target{kid.block.item, kid.block.item ? kid.block.item : block.block.item, {}};
                target.help = SpacePanel::helpText(kid.block.item, kid.block.size, true);
                return target;
            }
        }
        return {block.block.item, block.block.item, SpacePanel::helpText(block.block.item, block.block.size, false)};
    }
    return {};
}

void TreemapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::optional<QString>& hovered = m_panel.hovered();
    const auto isHovered = [&hovered](const SpaceNode* item) { return item && hovered && *hovered == item->url(); };
    const QFont name = ControlStyle::font(11, QFont::Medium);
    const QFont size = ControlStyle::font(10);
    const QFont nestedName = ControlStyle::font(10, QFont::Medium);
    const QFont nestedSize = ControlStyle::font(9);
    const qreal nameHeight = QFontMetricsF(name).height();
    const qreal nestedNameHeight = QFontMetricsF(nestedName).height();
    for (const Drawn& block : drawn()) {
        const QRectF shape = treemapInset(block.rect);
        const bool lit = isHovered(block.block.item);
        ControlStyle::fillShape(painter, shape, 4, ControlStyle::faded(block.tint, lit ? 0.42 : 0.24));
        ControlStyle::strokeInside(painter, shape, 4, ControlStyle::faded(block.tint, lit ? 0.9 : 0.45), lit ? 1.5 : 1);
        for (const Nested& kid : block.nested) {
            const QRectF kidShape = treemapInset(kid.rect);
            const bool kidLit = isHovered(kid.block.item);
            const qreal fill = !kid.block.item ? 0.06 : kidLit ? 0.36 : 0.16;
            ControlStyle::fillShape(painter, kidShape, 3, ControlStyle::faded(block.tint, fill));
            ControlStyle::strokeInside(painter, kidShape, 3, ControlStyle::faded(block.tint, kidLit ? 0.8 : 0.3));
            if (kid.block.item && kid.rect.width() > treemapNestedLabelW && kid.rect.height() > treemapNestedLabelH) {
                const QRectF text = kidShape.adjusted(4, 4, -4, -4);
                treemapText(painter, text, kid.block.item->name, nestedName, Theme::text);
                treemapText(painter, text.adjusted(0, nestedNameHeight, 0, 0), ByteCountFormatter::file(kid.block.size),
                            nestedSize, Theme::textSecondary);
            }
        }
        if (block.rect.width() > treemapLabelW && block.rect.height() > treemapLabelH) {
            QRectF text = shape.adjusted(6, 6, -6, -6);
            QRectF line = text;
            if (const SpaceNode* item = block.block.item) {
                const FileCategory category(item->url(), item->isFolder, item->isPackage);
                const qreal side = ControlStyle::symbolSide(9);
                ControlStyle::drawSymbol(painter, category.symbol(), QPointF(line.left() + side / 2, line.top() + nameHeight / 2),
                                         9, Theme::text);
                line.setLeft(line.left() + side + 4);
            }
            treemapText(painter, line, block.block.item ? block.block.item->name : QStringLiteral("Smaller files"), name,
                        Theme::text);
            treemapText(painter, text.adjusted(0, nameHeight + 1, 0, 0), ByteCountFormatter::file(block.block.size), size,
                        Theme::textSecondary);
        }
    }
}

void TreemapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_drawn.reset();
}

void TreemapView::hoverAt(const QPointF& point)
{
    const Target target = targetAt(point);
    const std::optional<QString> url = target.item ? std::optional(target.item->url()) : std::nullopt;
    if (url == m_entered)
        return;
    if (m_entered)
        m_panel.leave(*m_entered);
    m_entered = url;
    if (url)
        m_panel.setHovered(url);
}

void TreemapView::mouseMoveEvent(QMouseEvent* event)
{
    hoverAt(event->position());
}

void TreemapView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_entered)
        m_panel.leave(*m_entered);
    m_entered.reset();
}

void TreemapView::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton ? targetAt(event->position()).opens : nullptr;
    event->accept();
}

void TreemapView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const SpaceNode* pressed = std::exchange(m_pressed, nullptr);
    if (pressed && event->button() == Qt::LeftButton && targetAt(event->position()).opens == pressed)
        m_panel.open(pressed);
}

bool TreemapView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = targetAt(help->pos()).help;
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}
