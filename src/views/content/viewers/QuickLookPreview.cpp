/*
 * Shows one file at a time in a view that suits its type, or as a card with its facts when no
 * renderer applies. `setURL` closes the old view and sends the slow part, classifying the file and
 * reading its bytes, to a pool thread; the resulting `Choice` comes back to `present`, which has
 * `make` build the widget. A null widget from `make` means a card. `m_choices` ties each answer to
 * its request, so closing or asking for another file retires the earlier one.
 */
#include "views/content/viewers/QuickLookPreview.h"

#include "platform/desktop/FileLauncher.h"
#include "platform/files/FileSystem.h"
#include "records/FileCategory.h"
#include "records/FileItem.h"
#include "services/preview/PreviewKind.h"
#include "services/themes/Theme.h"
#include "support/ByteCountFormatter.h"
#include "support/concurrency/ThreadPools.h"
#include "views/content/media/MediaPlayerView.h"
#include "views/content/pdf/PdfPagesView.h"
#include "views/content/viewers/ImagePreview.h"
#include "views/controls/buttons/TollinButton.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/icons/FileIcon.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QImageReader>
#include <QMimeDatabase>
#include <QMovie>
#include <QPainter>
#include <QResizeEvent>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <QtConcurrentRun>


namespace {

// Files larger than these are shown as a card rather than rendered.
constexpr qint64 maxPdfBytes = qint64(512) * 1024 * 1024;
constexpr qint64 maxSvgBytes = 32 * 1024 * 1024;
constexpr qint64 maxAnimationBytes = 256 * 1024 * 1024;

// An SVG drawing fitted into the view with its proportions kept.
class SvgCanvas final : public QWidget {
public:
    // A drawing that fails to load still leaves a widget, so `isValid` has to be asked before it
    // is shown.
    SvgCanvas(const QByteArray& drawing, QWidget* parent)
        : QWidget(parent)
    {
        m_renderer.load(drawing);
        m_renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    }
    bool isValid() const { return m_renderer.isValid(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QSizeF size = m_renderer.defaultSize();
        // A drawing without a size of its own takes the proportions of the widget.
        if (size.isEmpty())
            size = QSizeF(width(), height());
        // Leaves 16 free on each side. In a 432 x 232 view the room is 400 x 200, so a 100 x 50
        // drawing is enlarged to fill it; animations, in contrast, are only shrunk.
        const QSizeF fitted = size.scaled(QSizeF(rect().adjusted(16, 16, -16, -16).size()), Qt::KeepAspectRatio);
        const QRectF area(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        m_renderer.render(&painter, area);
    }

private:
    QSvgRenderer m_renderer;
};

// An animated GIF, shrunk to fit, centred. It plays from the file's bytes,
// read on the pool with its first frame's size (`natural`): nothing of it
// reads or closes a file on the main thread.
class AnimationView final : public QLabel {
public:
    AnimationView(const QByteArray& bytes, QSize natural, QWidget* parent)
        : QLabel(parent)
        , m_natural(natural)
    {
        setAlignment(Qt::AlignCenter);
        // The label's size must not follow the frames: they are scaled to the label, and a size
        // hint taken from them would feed back into the layout.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        // `QMovie` does not own its device and reads from it while playing, so the buffer belongs
        // to the view and lives as long.
        auto* buffer = new QBuffer(this);
        // `QBuffer` accepts new data only while closed, hence before `open`.
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        m_movie = new QMovie(buffer, QByteArray(), this);
        setMovie(m_movie);
        m_movie->start();
    }
    bool isValid() const { return m_movie->isValid() && m_natural.isValid(); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        if (m_natural.isValid()) {
            const QSize room = event->size() - QSize(32, 32);
            // An 800 x 400 animation in a 432 x 432 view has 400 x 400 to fill and is shown at 400
            // x 200; one that already fits keeps its size. In a view under 32 pixels the room
            // would be negative, so it is raised to at least 1 x 1.
            const QSize shown = m_natural.width() > room.width() || m_natural.height() > room.height()
                                    ? m_natural.scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio)
                                    : m_natural;
            m_movie->setScaledSize(shown);
        }
    }

private:
    QMovie* m_movie = nullptr;
    QSize m_natural;
};

QLabel* cardLabel(const QString& text, double size, QFont::Weight weight, ThemeColor colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // A file name may contain characters that look like markup and must appear literally.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ControlStyle::font(size, weight));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    ControlStyle::tintText(label, colour);
    return label;
}

// A large icon, the name, kind and size (of `item`, read on the pool), and a
// button that opens the file.
QWidget* card(const FileItem& item, QWidget* parent)
{
    // The button's handler outlives this call, and `item` is only a reference, so it captures a
    // copy of the path.
    const QString url = item.url;
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    // This stretch and the equal one at the end keep the contents centred vertically.
    column->addStretch(1);
    column->addWidget(new FileIcon(item, 96, box), 0, Qt::AlignHCenter);
    column->addWidget(cardLabel(item.name, ControlStyle::themeFontSize() + 2, QFont::Medium, Theme::text, box));
    QString facts = item.kind;
    // The size is optional; without one the line shows the kind alone.
    if (item.size)
        facts += QStringLiteral(" · ") + ByteCountFormatter::file(*item.size);
    column->addWidget(cardLabel(facts, ControlStyle::themeFontSize() - 1, QFont::Normal, Theme::textTertiary, box));
    auto* open = new TollinButton(QStringLiteral("Open in Default App"), TollinButtonStyle::Kind::secondary, box);
    QObject::connect(open, &QAbstractButton::clicked, box, [url] { FileLauncher::shared().open(url); });
    column->addSpacing(4);
    column->addWidget(open, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

qint64 fileSize(const QString& url)
{
    // Gives 0 for a file that does not exist, which passes the size limits in `renderer`; the
    // failed read in `Choice::of` then turns it into a card.
    return QFileInfo(url).size();
}

// The limit of a renderer that draws from the file's bytes; 0 for the others.
qint64 bytesLimit(QuickLookPreview::Renderer renderer)
{
    switch (renderer) {
    case QuickLookPreview::Renderer::pdf:
        return maxPdfBytes;
    case QuickLookPreview::Renderer::svg:
        return maxSvgBytes;
    case QuickLookPreview::Renderer::animation:
        return maxAnimationBytes;
    default:
        return 0;
    }
}

// The file's bytes, up to `limit`; none when it cannot be opened as a
// regular file or read, or is larger. The file is closed here, on the pool.
std::optional<QByteArray> readBytes(const QString& url, qint64 limit)
{
    QFile file;
    if (!FileSystem::openRegular(file, url))
        return std::nullopt;
    // Asking for one byte more than allowed reveals a file that is too large, even one that grew
    // after its size was checked, without loading the rest of it.
    QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > limit)
        return std::nullopt;
    return bytes;
}

// The size of an animation's first frame; invalid when it does not decode.
QSize firstFrameSize(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.read().size();
}

} // namespace

QuickLookPreview::QuickLookPreview(QWidget* parent)
    : QWidget(parent)
{
    m_layout = Layouts::column(this);
}

QuickLookPreview::~QuickLookPreview()
{
    close();
}

QuickLookPreview::Renderer QuickLookPreview::renderer(const QString& url)
{
    // A FIFO, socket or device is shown as what it is, never read.
    if (FileItem(url).isSpecial)
        return Renderer::card;
    // Only the part after the last dot counts, in lower case: "Scan.v2.PDF" gives "pdf".
    const QString ext = QFileInfo(url).suffix().toLower();
    // Checked first, so an extension listed as an image is never compared with those below.
    if (ViewerExtensions::image().contains(ext))
        return Renderer::image;
    if (ext == u"pdf")
        return fileSize(url) <= maxPdfBytes ? Renderer::pdf : Renderer::card;
    if (ext == u"svg" || ext == u"svgz")
        return fileSize(url) <= maxSvgBytes ? Renderer::svg : Renderer::card;
    if (ext == u"gif")
        return fileSize(url) <= maxAnimationBytes ? Renderer::animation : Renderer::card;
    // Video and audio have no size limit here, since `Choice::of` does not load their bytes.
    const FileCategory category = FileCategory::forExtension(ext, false, false);
    if (category == FileCategory::video || category == FileCategory::audio)
        return Renderer::media;
    return Renderer::card;
}

// Everything `present` needs to build a view on the main thread without reading the file again for
// its type, facts or bytes.
struct QuickLookPreview::Choice {
    Renderer renderer = Renderer::card;
    FileItem item;
    // What a PDF, an SVG or an animation is drawn from, read on the pool.
    QByteArray bytes;
    QSize firstFrame;

    // Runs on a pool thread, so it works from the path alone and touches no widget.
    static Choice of(const QString& url)
    {
        Choice choice{QuickLookPreview::renderer(url), FileItem(url), {}, {}};
        // Images, media and cards have a limit of 0 and skip the read.
        if (const qint64 limit = bytesLimit(choice.renderer)) {
            std::optional<QByteArray> bytes = readBytes(url, limit);
            if (!bytes)
                choice.renderer = Renderer::card;
            else
                choice.bytes = std::move(*bytes);
        }
        if (choice.renderer == Renderer::animation) {
            choice.firstFrame = firstFrameSize(choice.bytes);
            if (!choice.firstFrame.isValid())
                choice.renderer = Renderer::card;
        }
        return choice;
    }
};

void QuickLookPreview::setURL(const QString& url)
{
    // The same file is ignored while it is shown or being chosen. After `close` neither holds, so
    // the same path loads anew.
    if (url == m_url && (m_content || m_choosing))
        return;
    // The old view goes at once, and the area stays empty until the answer arrives.
    close();
    m_url = url;
    m_choosing = true;
    // The path is captured by value because `m_url` may change while the task runs.
    auto choosing = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [url] { return Choice::of(url); });
    Async::deliver(std::move(choosing), this, m_choices.next(), [this](const Choice& choice) { present(choice); });
}

void QuickLookPreview::present(const Choice& choice)
{
    m_choosing = false;
    m_renderer = choice.renderer;
    QWidget* view = make(choice);
    // Covers both a file meant as a card and one whose view could not be made; `m_renderer` is set
    // to match what is really on screen.
    if (!view) {
        m_renderer = Renderer::card;
        view = card(choice.item, this);
    }
    ++m_loads;
    m_content = view;
    m_layout->addWidget(view, 1);
    // A child created after its parent became visible starts out hidden.
    view->show();
}

void QuickLookPreview::close()
{
    // A renderer still being chosen shows nothing.
    m_choices.supersede();
    m_choosing = false;
    if (!m_content)
        return;
    m_layout->removeWidget(m_content);
    m_content->hide();
    // Deletion waits for the event loop, so a close set off by the view's own signal does not
    // destroy it in mid-call. Hiding it first removes it from sight straight away.
    m_content->deleteLater();
    m_content = nullptr;
}

// The caller takes the returned widget into the layout; null asks it for a card instead.
QWidget* QuickLookPreview::make(const Choice& choice)
{
    switch (choice.renderer) {
    case Renderer::image:
        return new ImagePreview(choice.item, this);
    case Renderer::pdf:
        return PdfPagesView::open(choice.bytes, this);
    case Renderer::svg: {
        auto* canvas = new SvgCanvas(choice.bytes, this);
        if (!canvas->isValid()) {
            // Never shown or added to the layout, so it can be deleted directly.
            delete canvas;
            return nullptr;
        }
        return canvas;
    }
    case Renderer::animation: {
        auto* animation = new AnimationView(choice.bytes, choice.firstFrame, this);
        if (!animation->isValid()) {
            delete animation;
            return nullptr;
        }
        return animation;
    }
    case Renderer::media:
        // Opened by path, not from bytes. `m_url` is still the path of this choice, because a
        // newer request would have retired the answer.
        return MediaPlayerView::open(m_url, this);
    case Renderer::card:
        break;
    }
    return nullptr;
}
