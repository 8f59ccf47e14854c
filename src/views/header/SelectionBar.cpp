#include "views/header/SelectionBar.h"

#include "model/pane/PaneState.h"
#include "model/window/WindowState.h"
#include "services/themes/Theme.h"
#include "views/controls/style/CardShadow.h"
#include "views/controls/style/ControlStyle.h"
#include "views/header/SelectionMoreMenu.h"

#include <QFontMetricsF>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <cmath>

namespace {

QFont barTitleFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize() - 1);
}

QFont barCountFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize(), QFont::Medium);
}

QColor trashTint()
{
    return QColor::fromRgbF(0.9f, 0.36f, 0.36f, 1.0f);
}

// The selection's name or count, cut in the middle when too long.
class BarCountLabel : public QWidget {
public:
    static constexpr int leading = 10;
    static constexpr int trailing = 4;

    BarCountLabel(const QString& text, int maximum, QWidget* parent) : QWidget(parent), m_text(ControlStyle::singleLine(text))
    {
        const int natural = int(std::ceil(QFontMetricsF(barCountFont()).horizontalAdvance(m_text)));
        m_width = std::min(natural, maximum);
        setFixedSize(leading + m_width + trailing, BarLabel::side);
        setAccessibleName(m_text);
    }
    const QString& text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(barCountFont());
        painter.setPen(Theme::text.color());
        const QString shown = painter.fontMetrics().elidedText(m_text, Qt::ElideMiddle, m_width + 1);
        painter.drawText(QRect(leading, 0, m_width + 1, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         shown);
    }

private:
    QString m_text;
    int m_width = 0;
};

// A 1 by 18 bar of the border colour with 3 points either side.
class BarDivider : public QWidget {
public:
    explicit BarDivider(QWidget* parent) : QWidget(parent) { setFixedSize(7, 18); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(3, 0, 1, height()), Theme::border.color());
    }
};

} // namespace

struct SelectionBar::Shadow {
    CardShadow shadow{SelectionBar::radius, 0.25, 18, 8};
};

QSize BarLabel::size() const
{
    qreal width = ControlStyle::symbolSide(symbolSize);
    if (title)
        width += spacing + QFontMetricsF(barTitleFont()).horizontalAdvance(*title) + 2 * padding;
    return {std::max(side, int(std::ceil(width))), side};
}

void BarLabel::paint(QPainter& painter, const QRectF& rect) const
{
    if (isHovering)
        ControlStyle::fillShape(painter, rect, radius, Theme::hover);
    const QColor color = tint ? *tint : (isHovering ? Theme::text.color() : Theme::textSecondary.color());
    const qreal symbolSide = ControlStyle::symbolSide(symbolSize);
    qreal content = symbolSide;
    if (title)
        content += spacing + QFontMetricsF(barTitleFont()).horizontalAdvance(*title);
    const qreal x = rect.left() + (rect.width() - content) / 2;
    ControlStyle::drawSymbol(painter, symbol, QPointF(x + symbolSide / 2, rect.center().y()), symbolSize, color);
    if (title) {
        painter.setFont(barTitleFont());
        painter.setPen(color);
        painter.drawText(QRectF(x + symbolSide + spacing, rect.top(), rect.right() - x, rect.height()),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, *title);
    }
}

BarButton::BarButton(std::optional<QString> title, QString symbol, QString help, std::optional<QColor> tint,
                     std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), m_label{std::move(title), std::move(symbol), tint, false}, m_help(std::move(help)),
      m_action(std::move(action))
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (!m_help.isEmpty()) {
        setToolTip(m_help);
        setAccessibleName(m_help);
    } else if (m_label.title) {
        setAccessibleName(*m_label.title);
    }
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The action may remove the bar and this button with it.
        const std::function<void()> action = m_action;
        if (action)
            action();
    });
}

void BarButton::enterEvent(QEnterEvent* event)
{
    m_label.isHovering = m_hoverLook;
    update();
    QAbstractButton::enterEvent(event);
}

void BarButton::leaveEvent(QEvent* event)
{
    m_label.isHovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void BarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_label.paint(painter, rect());
}

SelectionBar::SelectionBar(WindowState& window, std::shared_ptr<PaneState> pane, std::function<void()> activate,
                           QWidget* parent)
    : QWidget(parent), m_window(window), m_pane(std::move(pane)), m_activate(std::move(activate)),
      m_shadow(std::make_unique<Shadow>())
{
    setAttribute(Qt::WA_TranslucentBackground);
    connect(m_pane.get(), &PaneState::selectionChanged, this, &SelectionBar::refresh);
    connect(m_pane.get(), &PaneState::itemsChanged, this, &SelectionBar::refresh);
    ControlStyle::followTheme(this, [this] { refresh(); });
}

void SelectionBar::refresh()
{
    m_stale = true;
    if (isVisible())
        rebuild();
}

void SelectionBar::ensureBuilt() const
{
    if (m_stale)
        const_cast<SelectionBar*>(this)->rebuild();
}

void SelectionBar::setVisible(bool visible)
{
    if (visible)
        ensureBuilt();
    QWidget::setVisible(visible);
}

void SelectionBar::showEvent(QShowEvent* event)
{
    // Also when shown with its host rather than on its own.
    ensureBuilt();
    QWidget::showEvent(event);
}

SelectionBar::~SelectionBar() = default;

QString SelectionBar::countText(const QList<FileItem>& items)
{
    if (items.size() == 1)
        return items.first().name;
    return QString::number(items.size()) + QStringLiteral(" selected");
}

QString SelectionBar::renameTitle(const QList<FileItem>& items)
{
    return items.size() == 1 ? QStringLiteral("Rename") : QStringLiteral("Rename…");
}

QString SelectionBar::renameHelp(const QList<FileItem>& items)
{
    if (items.size() == 1)
        return QStringLiteral("Rename (F2)");
    return QStringLiteral("Rename all ") + QString::number(items.size()) + QStringLiteral(" (F2)");
}

QWidget* SelectionBar::makeCard(bool labeled)
{
    const QList<FileItem> items = m_pane->selectedItems();
    auto* card = new QWidget(this);
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(spacing);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const auto titled = [labeled](const QString& title) { return labeled ? std::optional<QString>(title) : std::nullopt; };
    const std::shared_ptr<PaneState> pane = m_pane;
    WindowState* window = &m_window;
    const std::function<void()> activate = m_activate;

    layout->addWidget(new BarCountLabel(countText(items), labeled ? labeledCountWidth : iconCountWidth, card));
    layout->addWidget(new BarDivider(card));
    layout->addWidget(new BarButton(titled(QStringLiteral("Open")), QStringLiteral("arrow.up.forward.square"),
                                    QStringLiteral("Open (") + QKeySequence(Qt::CTRL | Qt::Key_Down).toString(QKeySequence::NativeText) + u')',
                                    std::nullopt, [pane, activate] {
                                        if (activate)
                                            activate();
                                        pane->openSelection();
                                    }, card));
    layout->addWidget(new BarButton(titled(renameTitle(items)), QStringLiteral("pencil"), renameHelp(items), std::nullopt,
                                    [window, activate] {
                                        if (activate)
                                            activate();
                                        window->beginRename();
                                    }, card));
    layout->addWidget(new BarButton(titled(QStringLiteral("Trash")), QStringLiteral("trash"),
                                    QStringLiteral("Move to Trash (") + QKeySequence(Qt::CTRL | Qt::Key_Backspace).toString(QKeySequence::NativeText) + u')',
                                    trashTint(), [window, activate] {
                                        if (activate)
                                            activate();
                                        window->trashSelection();
                                    }, card));
    // The menu opens from the More button itself, above it (the bar lies on the list's bottom edge).
    auto moreButton = std::make_shared<QPointer<QWidget>>();
    auto* more = new BarButton(titled(QStringLiteral("More")), QStringLiteral("ellipsis.circle"), QString(), std::nullopt,
                               [pane, window, activate, moreButton] {
                                   const QPointer<QWidget> anchor = *moreButton;
                                   QMenu* menu = SelectionMoreMenu::build(pane->selectedItems(), *window, activate);
                                   QPoint at = anchor ? anchor->mapToGlobal(QPoint(0, 0)) : QCursor::pos();
                                   at.ry() -= menu->sizeHint().height() + 4;
                                   menu->exec(at);
                                   delete menu;
                               }, card);
    *moreButton = more;
    more->setHoverLook(false);
    layout->addWidget(more);
    layout->addWidget(new BarDivider(card));
    layout->addWidget(new BarButton(std::nullopt, QStringLiteral("xmark"),
                                    QStringLiteral("Deselect (") + QKeySequence(Qt::Key_Escape).toString(QKeySequence::NativeText) + u')',
                                    std::nullopt, [pane] { pane->setSelection({}); }, card));
    card->adjustSize();
    return card;
}

void SelectionBar::rebuild()
{
    m_stale = false;
    // Both layouts are measured; the one that fits is kept.
    QWidget* labeledCard = makeCard(true);
    QWidget* iconCard = makeCard(false);
    m_labeledSize = labeledCard->sizeHint();
    m_iconSize = iconCard->sizeHint();
    m_labeled = m_offered <= 0 || m_labeledSize.width() <= m_offered;
    QWidget* keep = m_labeled ? labeledCard : iconCard;
    QWidget* drop = m_labeled ? iconCard : labeledCard;
    drop->hide();
    drop->deleteLater();
    if (m_card) {
        m_card->hide();
        m_card->deleteLater();
    }
    m_card = keep;
    const QSize size = cardSize(m_labeled);
    const int reach = m_shadow->shadow.reach();
    resize(size.width() + 2 * reach, size.height() + 2 * reach);
    m_card->move(reach, reach);
    m_card->show();
    update();
}

QSize SelectionBar::cardSize(bool labeled) const
{
    ensureBuilt();
    return labeled ? m_labeledSize : m_iconSize;
}

QRect SelectionBar::cardRect() const
{
    ensureBuilt();
    const int reach = m_shadow->shadow.reach();
    return QRect(QPoint(reach, reach), cardSize(m_labeled));
}

void SelectionBar::setOfferedWidth(int offered)
{
    if (offered == m_offered)
        return;
    m_offered = offered;
    // Built now, the cards already take the new width into account.
    if (m_stale) {
        rebuild();
        return;
    }
    const bool labeled = m_labeledSize.width() <= m_offered;
    if (labeled != m_labeled)
        rebuild();
}

void SelectionBar::placeIn(const QSize& host)
{
    setOfferedWidth(host.width() - 2 * sideSpace);
    const QRect card = cardRect();
    const int x = (host.width() - card.width()) / 2 - card.x();
    const int y = host.height() - bottomSpace - card.height() - card.y();
    move(x, y);
}

QList<BarButton*> SelectionBar::buttons() const
{
    ensureBuilt();
    return m_card ? m_card->findChildren<BarButton*>() : QList<BarButton*>();
}

BarButton* SelectionBar::button(const QString& help) const
{
    for (BarButton* candidate : buttons()) {
        if (candidate->help() == help || (candidate->help().isEmpty() && candidate->accessibleName() == help))
            return candidate;
    }
    return nullptr;
}

QString SelectionBar::shownCount() const
{
    ensureBuilt();
    if (!m_card)
        return {};
    const QList<QWidget*> children = m_card->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (auto* label = dynamic_cast<BarCountLabel*>(child))
            return label->text();
    }
    return {};
}

void SelectionBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    m_shadow->shadow.paint(painter, card, devicePixelRatioF());
    ControlStyle::fillShape(painter, card, radius, Theme::elevated);
    ControlStyle::strokeInside(painter, card, radius, Theme::borderStrong);
}
