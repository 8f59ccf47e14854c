#include "views/palette/PaletteRow.h"

#include "services/themes/Theme.h"
#include "views/controls/indicators/KeyHint.h"
#include "views/controls/style/ControlStyle.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

QFont accessoryFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize() - 1);
}

constexpr qreal branchSymbolGap = 4;

} // namespace

namespace ProjectState {

QString changesText(const Projects::Project& project)
{
    if (!project.changes || *project.changes <= 0)
        return {};
    return QString::number(*project.changes) + QStringLiteral(" changed");
}

QSizeF size(const Projects::Project& project)
{
    const QFontMetricsF metrics(accessoryFont());
    qreal width = 0;
    const auto add = [&width](qreal part) { width += (width > 0 ? spacing : 0) + part; };
    if (!project.branch.isEmpty())
        add(ControlStyle::symbolSide(accessoryFont().pointSizeF()) + branchSymbolGap + metrics.horizontalAdvance(project.branch));
    const QString changes = changesText(project);
    if (!changes.isEmpty())
        add(metrics.horizontalAdvance(changes));
    return {width, metrics.height()};
}

void paint(QPainter& painter, const QPointF& origin, const Projects::Project& project)
{
    const QFont font = accessoryFont();
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    qreal x = origin.x();
    const qreal top = origin.y() - metrics.height() / 2;
    if (!project.branch.isEmpty()) {
        const qreal side = ControlStyle::symbolSide(font.pointSizeF());
        const QColor color = Theme::textSecondary.color();
        ControlStyle::drawSymbol(painter, QStringLiteral("arrow.triangle.branch"), {x + side / 2, origin.y()}, font.pointSizeF(), color);
        x += side + branchSymbolGap;
        painter.setPen(color);
        const qreal width = metrics.horizontalAdvance(project.branch);
        painter.drawText(QRectF(x, top, width + 1, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, project.branch);
        x += width + spacing;
    }
    const QString changes = changesText(project);
    if (!changes.isEmpty()) {
        painter.setPen(ControlStyle::systemOrange());
        painter.drawText(QRectF(x, top, metrics.horizontalAdvance(changes) + 1, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, changes);
    }
    painter.restore();
}

} // namespace ProjectState

namespace PaletteRow {

void paint(QPainter& painter, const QRectF& bounds, const PaletteItem& item, bool isHighlighted)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(item.isEnabled ? 1.0 : disabledOpacity);
    if (isHighlighted)
        ControlStyle::fillShape(painter, bounds, highlightRadius, Theme::selection);

    const qreal fontSize = ControlStyle::themeFontSize();
    const qreal centreY = bounds.center().y();
    qreal x = bounds.left() + inset;
    qreal right = bounds.right() - inset;

    ControlStyle::drawSymbol(painter, item.symbol, {x + iconWidth / 2, centreY}, iconSize,
                             isHighlighted ? Theme::accent.color() : Theme::textSecondary.color());
    x += iconWidth + spacing;

    // The key hint sits at the right edge; the spacer keeps at least 12 before it.
    if (item.shortcut) {
        const QSize hint = KeyHint::size(*item.shortcut);
        KeyHint::paint(painter, QRectF(right - hint.width(), centreY - hint.height() / 2.0, hint.width(), hint.height()),
                       *item.shortcut);
        right -= hint.width();
    }
    right -= minimumSpacer;

    std::optional<Projects::Project> project;
    if (const QString* folder = item.folder())
        project = Projects::shared().project(*folder);
    const QSizeF accessory = project ? ProjectState::size(*project) : QSizeF();

    const QFont titleFont = ControlStyle::font(fontSize);
    const QFontMetricsF titleMetrics(titleFont);
    const QFont subtitleFont = ControlStyle::font(fontSize - 1);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    // The accessory keeps its full size; the title gives way after the subtitle.
    qreal room = right - x;
    if (project)
        room -= accessory.width() + spacing;
    const QString title = ControlStyle::singleLine(item.title);
    const qreal titleWidth = std::min(titleMetrics.horizontalAdvance(title), std::max<qreal>(0, room));
    painter.setFont(titleFont);
    painter.setPen(Theme::text.color());
    painter.drawText(QRectF(x, bounds.top(), titleWidth + 1, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(title, Qt::ElideRight, titleWidth + 1));
    x += titleWidth + spacing;

    if (project) {
        ProjectState::paint(painter, {x, centreY}, *project);
        x += accessory.width() + spacing;
    }

    if (item.subtitle && right - x > 0) {
        painter.setFont(subtitleFont);
        painter.setPen(Theme::textTertiary.color());
        const qreal width = right - x;
        painter.drawText(QRectF(x, bounds.top(), width, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         ControlStyle::elided(*item.subtitle, subtitleMetrics, Qt::ElideLeft, width));
    }
    painter.restore();
}

} // namespace PaletteRow
