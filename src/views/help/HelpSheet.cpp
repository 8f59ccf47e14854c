#include "views/help/HelpSheet.h"

#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "services/themes/Theme.h"
#include "support/ThreadPools.h"
#include "views/controls/CardParts.h"
#include "views/controls/ControlStyle.h"

#include "platform/IconTheme.h"
#include "support/Async.h"
#include "views/icons/IconCache.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHash>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

HelpSheet::HelpSheet(WindowState& window, WindowFocus& focus, Look look, QWidget* parent)
    : QWidget(parent)
    , m_window(&window)
    , m_focus(&focus)
    , m_look(look)
    , m_card(new CardSurface(this))
    , m_column(new QVBoxLayout(m_card))
    , m_shadow(look.radius, look.shadowOpacity, look.shadowBlur, look.shadowOffset)
{
    setFocusPolicy(Qt::StrongFocus);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->setSizeConstraint(QLayout::SetNoConstraint);
    ControlStyle::followTheme(this, [this] { update(); });
    if (parent)
        setGeometry(parent->rect());
    QTimer::singleShot(look.focusDelayMs, this, [this] {
        if (m_focus)
            m_focus->setValue(FocusTarget::customize());
        if (isVisible())
            setFocus(Qt::OtherFocusReason);
    });
}

WindowState* HelpSheet::windowState() const
{
    return m_window;
}

QRect HelpSheet::cardRect() const
{
    return m_card->geometry();
}

void HelpSheet::placeCard()
{
    m_column->activate();
    const int width = m_look.cardWidth;
    const int wanted =
        m_column->hasHeightForWidth() ? m_column->totalHeightForWidth(width) : m_column->totalSizeHint().height();
    const int height = std::max(0, std::min(wanted, this->height() - windowMargin));
    m_card->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
    m_card->setMask(QRegion(
        ControlStyle::continuousRect(QRectF(0, 0, width, height), m_look.radius).toFillPolygon().toPolygon()));
    update();
}

bool HelpSheet::event(QEvent* event)
{
    // Escape belongs to the sheet, never to a shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void HelpSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintDimmedCard(painter, rect(), m_look.dim, m_shadow, cardRect(), m_look.radius, devicePixelRatioF());
}

void HelpSheet::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void HelpSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HelpSheet::mousePressEvent(QMouseEvent* event)
{
    m_pressedOutside = !cardRect().contains(event->position().toPoint());
    event->accept();
}

void HelpSheet::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressedOutside && !cardRect().contains(event->position().toPoint());
    m_pressedOutside = false;
    event->accept();
    if (click && m_look.closesOnBackdrop)
        close();
}

namespace {

// The desktop's file-manager icon at `pixels` square, found and read on the
// pool once per size (reading an icon theme's index takes longer than a
// frame); a null image when no theme has it in a scalable form or at least
// that large.
QFuture<QImage> applicationIconImage(int pixels)
{
    static QHash<int, QFuture<QImage>> images;
    if (const auto found = images.constFind(pixels); found != images.cend())
        return found.value();
    IconCache::prepare(); // the theme's name is read here, on the main thread
    QFuture<QImage> image = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared), [pixels] {
        const QString file = IconTheme::shared().lookup(QStringLiteral("system-file-manager"), pixels);
        if (file.isEmpty())
            return QImage();
        QImageReader reader(file);
        // A bitmap smaller than the side would be drawn blurred: the symbol is sharper.
        const QSize size = reader.size();
        if (!file.endsWith(QLatin1String(".svg")) && (size.width() < pixels || size.height() < pixels))
            return QImage();
        reader.setScaledSize(QSize(pixels, pixels));
        return reader.read();
    });
    images.insert(pixels, image);
    return image;
}

} // namespace

ApplicationIcon::ApplicationIcon(int side, QWidget* parent)
    : QWidget(parent)
    , m_image(applicationIconImage(int(std::ceil(side * qApp->devicePixelRatio()))))
{
    setFixedSize(side, side);
    if (!m_image.isFinished())
        Async::deliver(m_image, this, [this](const QImage&) { update(); });
}

void ApplicationIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_image.isFinished() && m_image.resultCount() > 0 && !m_image.result().isNull()) {
        painter.drawImage(QRectF(rect()), m_image.result());
        return;
    }
    ControlStyle::drawSymbol(painter, QStringLiteral("folder.fill"), QRectF(rect()).center(), height() * 0.7,
                             QColor(Theme::accent));
}
