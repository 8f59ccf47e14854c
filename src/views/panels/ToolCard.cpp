#include "views/panels/ToolCard.h"

#include "model/palette/PaletteState.h"
#include "services/themes/Theme.h"
#include "views/controls/style/ReviewText.h"

#include <QBoxLayout>
#include <QKeyEvent>

namespace {

PanelCard::Placement toolPlacement(const ToolCard::Look& look)
{
    return {.size = [look](QSize area) {
                return look.margin > 0 ? look.size.expandedTo(area - QSize(2 * look.margin, 2 * look.margin)) : look.size;
            },
            .heightMargin = 0,
            .top = look.top >= 0 ? std::optional<int>(look.top) : std::nullopt};
}

bool isCommandDelete(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Backspace && (event->modifiers() & Qt::ControlModifier);
}

} // namespace

ToolCard::ToolCard(WindowState& window, WindowFocus& focus, const Look& look, std::function<void()> close,
                   QWidget* parent, FocusTarget target)
    : PanelCard(window, focus,
                {.radius = look.radius, .dim = look.dim, .shadowOpacity = look.shadowOpacity,
                 .shadowBlur = look.shadowBlur, .shadowOffset = look.shadowOffset},
                toolPlacement(look), {.close = std::move(close)},
                {.target = target, .claimDelayMs = focusDelayMs, .take = Take::always, .setsFocusedTarget = true},
                parent)
{
    cardColumn()->setContentsMargins(1, 1, 1, 1); // the outline stays visible
    placeCard();
}

QHBoxLayout* ToolCard::addRow(int height, int spacing)
{
    auto* row = new QWidget(card());
    row->setFixedHeight(height);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(inset, 0, inset, 0);
    line->setSpacing(spacing);
    cardColumn()->addWidget(row);
    return line;
}

PanelHeader* ToolCard::addToolHeader(const QString& symbol, const QString& title, const QString& folder)
{
    PanelHeaderSpec spec{.symbol = symbol, .height = headerHeight, .margins = {inset, 0, inset, 0}};
    if (!title.isEmpty()) {
        auto* titleText = new ReviewText(title, 1, QFont::DemiBold, Theme::text, Qt::ElideRight, card());
        titleText->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        spec.title = titleText;
    }
    if (!folder.isEmpty()) {
        auto* place = new ReviewText(QStringLiteral("in ") + PaletteState::abbreviate(folder), -1, QFont::Normal,
                                     Theme::textTertiary, Qt::ElideLeft, card());
        place->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        spec.subtitle = place;
        spec.subtitleStretch = 1;
    }
    return addHeader(spec);
}

bool ToolCard::takesShortcut(const QKeyEvent* event) const
{
    // Ctrl+Backspace comes before the menu bar's shortcuts where the panel has a trash button.
    return isCommandDelete(event) && onCommandDelete;
}

void ToolCard::keyPressEvent(QKeyEvent* event)
{
    if (isCommandDelete(event) && onCommandDelete) {
        event->accept();
        onCommandDelete();
        return;
    }
    PanelCard::keyPressEvent(event);
}
