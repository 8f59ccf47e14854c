#include "views/help/HelpSheet.h"

#include "platform/appearance/IconTheme.h"
#include "services/themes/Theme.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/ThreadPools.h"
#include "views/controls/style/ControlStyle.h"
#include "views/icons/IconCache.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

HelpSheet::HelpSheet(WindowState& window, WindowFocus& focus, Look look, QWidget* parent)
    : PanelCard(window, focus,
                {.radius = look.radius, .dim = look.dim, .shadowOpacity = look.shadowOpacity,
                 .shadowBlur = look.shadowBlur, .shadowOffset = look.shadowOffset, .clipsToShape = true},
                {.size = [width = look.cardWidth](QSize) { return QSize(width, -1); }, .heightMargin = windowMargin, .top = std::nullopt},
                {.onOutsidePress = look.closesOnBackdrop, .close = [this] { close(); }},
                {.target = FocusTarget::customize(), .claimDelayMs = look.focusDelayMs, .take = Take::whenVisible},
                parent)
{
    cardColumn()->setSizeConstraint(QLayout::SetNoConstraint);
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
        // Theme files are named by their format: read as that format, as
        // guessing it would load every image plug-in to ask each in turn.
        QImageReader reader(file, QFileInfo(file).suffix().toLower().toLatin1());
        reader.setAutoDetectImageFormat(false);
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
    // No image leaves the symbol drawn already: nothing to repaint then.
    if (!m_image.isFinished())
        Async::deliver(m_image, this, [this](const QImage& image) {
            if (!image.isNull())
                update();
        });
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
