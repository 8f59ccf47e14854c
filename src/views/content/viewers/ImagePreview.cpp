#include "views/content/viewers/ImagePreview.h"

#include "services/preview/PreviewKind.h"
#include "services/themes/Theme.h"
#include "views/content/viewers/ImageScrollView.h"
#include "views/content/viewers/ImageZoom.h"
#include "views/content/viewers/PaletteStrip.h"
#include "views/content/viewers/PhotoDetailsBar.h"
#include "views/content/viewers/ZoomControls.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QtConcurrentRun>

namespace {

// The 1-point line over the bar, then its row.
class FactsBar final : public QWidget {
public:
    explicit FactsBar(QWidget* parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width(), 1), QColor(Theme::border));
    }
};

} // namespace

ImagePreview::ImagePreview(FileItem item, QWidget* parent)
    : QWidget(parent)
    , m_item(std::move(item))
{
    auto* column = Layouts::column(this);
    m_zoom = new ImageZoom(this);
    m_scroll = new ImageScrollView(this);
    m_scroll->setZoomState(m_zoom);
    m_zoom->view = m_scroll;
    column->addWidget(m_scroll, 1);
    m_scroll->installEventFilter(this);
    m_controls = new ZoomControls(*m_zoom, this);
    m_controls->setVisible(false);
    connect(m_zoom, &ImageZoom::isLoadedChanged, this, [this] {
        m_controls->setVisible(m_zoom->isLoaded());
        placeControls();
    });
    connect(m_zoom, &ImageZoom::magnificationChanged, this, &ImagePreview::placeControls);
    connect(m_zoom, &ImageZoom::isFittedChanged, this, &ImagePreview::placeControls);
    // The palette comes from the picture the view decodes, not from a second read of the file.
    // A file that cannot be decoded says so rather than leaving the area blank.
    m_failure = new QLabel(QStringLiteral("Couldn't read this image"), m_scroll->viewport());
    m_failure->setTextFormat(Qt::PlainText);
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setFont(ControlStyle::font(ControlStyle::themeFontSize()));
    m_failure->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_failure->hide();
    auto* middle = new QVBoxLayout(m_scroll->viewport());
    middle->addWidget(m_failure, 0, Qt::AlignCenter);
    const auto tintFailure = [this] {
        QPalette palette = m_failure->palette();
        palette.setColor(QPalette::WindowText, Theme::textSecondary);
        m_failure->setPalette(palette);
    };
    tintFailure();
    ControlStyle::followTheme(m_failure, tintFailure);
    // The palette comes from the picture the view decodes, not from a second read of the file.
    connect(m_scroll, &ImageScrollView::pictureShown, this, [this] {
        m_failure->hide();
        readPalette(m_scroll->smallestPicture());
    });
    connect(m_scroll, &ImageScrollView::pictureFailed, this, [this] {
        m_failure->show();
        readPalette(QImage());
    });
    m_scroll->show(m_item.url, m_item.modified);
    readFacts();
}

ImagePreview::~ImagePreview()
{
    m_reads.supersede();
}

const QSet<QString>& ImagePreview::extensions()
{
    return ViewerExtensions::image();
}

void ImagePreview::setItem(const FileItem& item)
{
    if (item.url != m_item.url)
        return;   // another file gets another viewer
    const bool changed = item.modified != m_item.modified;
    m_item = item;
    if (!changed)
        return;
    m_failure->hide();
    m_scroll->show(m_item.url, m_item.modified);
    readFacts();
}

void ImagePreview::readFacts()
{
    // A newer run supersedes an older one: the last file date alone decides the bar.
    const Async::Generation::Token token = m_reads.next();
    m_pending = {};
    const QString path = m_item.url;
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                     [path] { return PhotoDetails::read(path); }),
                   this, token, [this](const std::optional<PhotoDetails>& photo) {
                       m_pending.photo = photo;
                       showFactsWhenRead();
                   });
    m_paletteRead = token;
}

void ImagePreview::readPalette(const QImage& picture)
{
    if (!m_paletteRead)
        return;
    const Async::Generation::Token token = *m_paletteRead;
    m_paletteRead.reset();
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                     [picture] {
                                         if (picture.isNull())
                                             return QList<ColorPalette::Swatch>();
                                         // As small as the palette's own thumbnails.
                                         const int side = ColorPalette::thumbnailSize;
                                         const QImage small = std::max(picture.width(), picture.height()) > side
                                             ? picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                             : picture;
                                         return ColorPalette::extract(small, paletteCount);
                                     }),
                   this, token, [this](const QList<ColorPalette::Swatch>& palette) {
                       m_pending.palette = palette;
                       showFactsWhenRead();
                   });
}

void ImagePreview::showFactsWhenRead()
{
    if (m_pending.photo && m_pending.palette) {
        showFacts(*m_pending.photo, *m_pending.palette);
        m_pending = {};
    }
}

void ImagePreview::showFacts(const std::optional<PhotoDetails>& photo, const QList<ColorPalette::Swatch>& palette)
{
    m_photo = photo;
    m_palette = palette;
    if (m_bar) {
        layout()->removeWidget(m_bar);
        m_bar->hide();
        m_bar->deleteLater();
        m_bar = nullptr;
        m_strip = nullptr;
        m_details = nullptr;
    }
    if (!m_palette.isEmpty() || m_photo) {
        m_bar = new FactsBar(this);
        auto* stack = new QVBoxLayout(m_bar);
        stack->setContentsMargins(0, 1, 0, 0);
        stack->setSpacing(0);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(m_palette.isEmpty() ? 0 : 12, 0, 0, 0);
        row->setSpacing(12);
        if (!m_palette.isEmpty()) {
            m_strip = new PaletteStrip(m_palette, m_bar);
            row->addWidget(m_strip);
        }
        if (m_photo) {
            m_details = new PhotoDetailsBar(*m_photo, m_bar);
            row->addWidget(m_details, 1);
        } else {
            row->addStretch(1);
        }
        stack->addLayout(row);
        m_bar->setFixedHeight(1 + PhotoDetailsBar::barHeight);
        static_cast<QVBoxLayout*>(layout())->addWidget(m_bar);
        m_bar->show();
    }
    placeControls();
    emit factsShown();
}

void ImagePreview::placeControls()
{
    if (!m_controls->isVisible())
        return;
    m_controls->adjustSize();
    const QSize size = m_controls->sizeHint();
    // The capsule's shadow margin lies outside its 10-point padding.
    const int margin = (size.height() - ZoomControls::buttonSide) / 2;
    const QRect area = m_scroll->geometry();
    m_controls->setGeometry(area.right() + 1 - controlsPadding - size.width() + margin,
                            area.bottom() + 1 - controlsPadding - size.height() + margin, size.width(), size.height());
    m_controls->raise();
}

void ImagePreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

bool ImagePreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeControls();
    return QWidget::eventFilter(watched, event);
}
