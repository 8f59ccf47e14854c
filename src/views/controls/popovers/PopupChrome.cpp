#include "views/controls/popovers/PopupChrome.h"

#include "platform/appearance/WindowCompositing.h"
#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QPainter>
#include <QVBoxLayout>

PopupChrome::PopupChrome(QWidget* content, QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ControlStyle::followTheme(this, [this] { update(); });
    if (content)
        setContent(content);
}

void PopupChrome::setContent(QWidget* content)
{
    if (content == m_content)
        return;
    if (m_content) {
        layout()->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    if (content) {
        content->setParent(this);
        layout()->addWidget(content);
        content->show();
    }
}

QRect PopupChrome::cardRect() const
{
    return rect().adjusted(margin, margin, -margin, -margin);
}

void PopupChrome::paintEvent(QPaintEvent*)
{
    const QRect card = cardRect();
    if (card.isEmpty())
        return;
    QPainter painter(this);
    if (WindowCompositing::isActive()) {
        m_shadow.paint(painter, card, devicePixelRatioF());
    } else {
        // The panel is cut to the card and nothing blends it with what lies
        // under it: every pixel it keeps is drawn opaque (a part left
        // translucent, such as a corner's smoothed edge, shows dark).
        painter.fillRect(card, ControlStyle::over(Theme::elevated.color(), Theme::background.color()));
    }
    ControlStyle::fillShape(painter, card, radius, Theme::elevated);
    ControlStyle::strokeInside(painter, card, radius, Theme::borderStrong);
}
