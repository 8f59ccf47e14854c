/*
 * Draws the chip and supplies the rows of its popover. A click presents the popover, whose content
 * comes from makeList; that marks the rows through checks and gives each one an action that closes
 * the popover and passes its index to m_choose. The popover's presented state is the open flag, so
 * isOpen and the paint colour read it instead of keeping a copy. sizeHint and paintEvent rely on
 * the same font and spacings and must change together.
 */
#include "views/header/ChipMenu.h"

#include "services/themes/Theme.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupPanel.h"
#include "views/controls/popovers/PopupRow.h"
#include "views/controls/style/ControlStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {

QFont chipFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize() - 1);
}

} // namespace

ChipMenuButton::ChipMenuButton(QString title, QStringList labels, std::optional<qsizetype> current,
                               std::function<void(qsizetype)> choose, QWidget* parent)
    : HoverButton(parent), m_title(std::move(title)), m_labels(std::move(labels)), m_current(current),
      m_choose(std::move(choose)), m_popover(tollinPopover(this, false, [this] { return makeList(); }))
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(m_title);
    // A click always opens; it never toggles.
    connect(this, &QAbstractButton::clicked, this, [this] { m_popover->setPresented(true); });
    // isOpen feeds the text colour, so opening or closing needs a repaint even when the pointer
    // has not moved.
    connect(m_popover, &PopoverAnchor::presentedChanged, this, [this] { update(); });
    ControlStyle::followTheme(this);
}

// With labels Name and Size and the title Size, no current index gives false, true; index 0 gives
// true, false. An index outside the list, such as the -1 that ChipMenu passes for a value it
// cannot find, checks no row.
QList<bool> ChipMenuButton::checks(const QString& title, const QStringList& labels, std::optional<qsizetype> current)
{
    QList<bool> result;
    for (qsizetype i = 0; i < labels.size(); ++i)
        result.append(current ? *current == i : labels[i] == title);
    return result;
}

bool ChipMenuButton::isOpen() const
{
    return m_popover->isPresented();
}

QWidget* ChipMenuButton::makeList()
{
    auto* list = new QWidget;
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(listPadding, listPadding, listPadding, listPadding);
    layout->setSpacing(listSpacing);
    list->setMinimumWidth(listMinimumWidth);
    const QList<bool> checked = checks(m_title, m_labels, m_current);
    for (qsizetype i = 0; i < m_labels.size(); ++i) {
        layout->addWidget(new PopupRow(m_labels[i], QString(), checked[i], false, std::nullopt, true, [this, i] {
            m_popover->setPresented(false);
            // The owner may rebuild this chip when it hears the choice.
            const std::function<void(qsizetype)> choose = m_choose;
            if (choose)
                choose(i);
        }));
    }
    return list;
}

// A title 40.2 wide and a chevron of 10 give 8 + 40.2 + 4 + 10 + 8 = 70.2, rounded up to 71 so
// that the title is not cut.
QSize ChipMenuButton::sizeHint() const
{
    const qreal title = QFontMetricsF(chipFont()).horizontalAdvance(m_title);
    const qreal width = padding + title + spacing + ControlStyle::symbolSide(chevronSize) + padding;
    return {int(std::ceil(width)), height};
}

void ChipMenuButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlStyle::fillShape(painter, rect(), radius, Theme::hover);
    const QColor color = (isHovering() || isOpen()) ? Theme::text.color() : Theme::textSecondary.color();
    painter.setFont(chipFont());
    painter.setPen(color);
    const qreal chevron = ControlStyle::symbolSide(chevronSize);
    const QRectF text(padding, 0, width() - 2 * padding - spacing - chevron, height);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_title);
    ControlStyle::drawSymbol(painter, QStringLiteral("chevron.down"),
                             QPointF(width() - padding - chevron / 2, height / 2.0), chevronSize, color);
}
