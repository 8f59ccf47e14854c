#include "views/content/media/MediaPlayerView.h"
#include "views/content/media/MediaViewModule.h"
#include "views/controls/layout/Layouts.h"

#include "support/concurrency/ThreadPools.h"
#include "services/themes/Theme.h"
#include "views/controls/buttons/HoverButton.h"
#include "views/controls/style/ControlStyle.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMediaDevices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSlider>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>
#include <mutex>
#include <utility>

namespace {

constexpr int mediaControlsHeight = 36;
constexpr int mediaControlsInset = 10;
constexpr int mediaButtonSide = 28;
constexpr qreal mediaSymbolSize = 40;
constexpr int mediaPictureInset = 8;

const QString mediaFailureText = QStringLiteral("Couldn't play this file");

// A video frame as a picture, converted on the processor. Qt's first
// conversion on a thread otherwise sets up an OpenGL pipeline for the
// conversions (a third of a second under a software renderer, shaders
// compiled the first time), and a player whose frames wait that long for the
// main thread stops its stream with an error. Qt makes that choice once per
// thread, at its first conversion, from this application attribute; it is set
// for that one call only.
QImage frameImage(const QVideoFrame& frame)
{
    static bool chosen = false;
    if (chosen)
        return frame.toImage();
    chosen = true;
    const bool raster = QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets);
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, true);
    QImage image = frame.toImage();
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, raster);
    return image;
}

// The play / pause button: a triangle while paused, two bars while playing.
class PlayButton final : public HoverButton {
public:
    explicit PlayButton(QWidget* parent)
        : HoverButton(parent)
    {
        setFixedSize(mediaButtonSide, mediaButtonSide);
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override { return {mediaButtonSide, mediaButtonSide}; }
    void setPlaying(bool playing)
    {
        if (m_playing == playing)
            return;
        m_playing = playing;
        setToolTip(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
        setAccessibleName(toolTip());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isHovering())
            ControlStyle::fillShape(painter, QRectF(rect()), ControlStyle::themeRadius(), QColor(Theme::hover));
        const QColor colour = isEnabled() ? QColor(Theme::textSecondary) : ControlStyle::faded(Theme::textSecondary, 0.4);
        const QPointF centre = QRectF(rect()).center();
        constexpr qreal half = 6;
        if (m_playing) {
            painter.fillRect(QRectF(centre.x() - half + 1, centre.y() - half, 4, 2 * half), colour);
            painter.fillRect(QRectF(centre.x() + half - 5, centre.y() - half, 4, 2 * half), colour);
        } else {
            QPainterPath triangle;
            triangle.moveTo(centre.x() - half + 2, centre.y() - half);
            triangle.lineTo(centre.x() + half, centre.y());
            triangle.lineTo(centre.x() - half + 2, centre.y() + half);
            triangle.closeSubpath();
            painter.fillPath(triangle, colour);
        }
    }

private:
    bool m_playing = false;
};

// The picture, fitted and centred; for sound alone the sound symbol and the
// file's name; the failure text when the file cannot be played.
class MediaCanvas final : public QWidget {
public:
    MediaCanvas(QString name, QWidget* parent)
        : QWidget(parent)
        , m_name(std::move(name))
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        ControlStyle::followTheme(this);
    }
    void setFrame(QImage frame)
    {
        m_frame = std::move(frame);
        update();
    }
    const QImage& frame() const { return m_frame; }
    void setVideo(bool video)
    {
        m_video = video;
        update();
    }
    void setFailure(const std::optional<QString>& failure)
    {
        m_failure = failure;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF area = QRectF(rect()).adjusted(mediaPictureInset, mediaPictureInset, -mediaPictureInset,
                                                    -mediaPictureInset);
        if (m_failure) {
            painter.setFont(ControlStyle::font(ControlStyle::themeFontSize()));
            painter.setPen(QColor(Theme::textSecondary));
            painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, *m_failure);
            return;
        }
        if (m_video && !m_frame.isNull()) {
            const QSizeF fitted = QSizeF(m_frame.size()).scaled(area.size(), Qt::KeepAspectRatio);
            const QRectF target(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
            painter.drawImage(target, m_frame);
            return;
        }
        if (m_video)
            return; // the first picture is on its way
        const QPointF centre = area.center() - QPointF(0, mediaSymbolSize / 2);
        ControlStyle::drawSymbol(painter, QStringLiteral("waveform"), centre, mediaSymbolSize, Theme::textTertiary);
        painter.setFont(ControlStyle::font(ControlStyle::themeFontSize() + 1, QFont::Medium));
        painter.setPen(QColor(Theme::text));
        const QRectF nameLine(area.left(), centre.y() + ControlStyle::symbolSide(mediaSymbolSize) / 2 + 12, area.width(),
                              ControlStyle::themeFontSize() * 2);
        painter.drawText(nameLine, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         ControlStyle::elided(m_name, QFontMetricsF(painter.fontMetrics()), Qt::ElideMiddle, area.width()));
    }

private:
    QString m_name;
    QImage m_frame;
    bool m_video = false;
    std::optional<QString> m_failure;
};

class MediaPlayer;

// What joins a view to its player, which lives on a thread of "Media
// players" (`playOnItsThread`): the view asks through `host` (the player's
// thread's object, while its event loop runs), the player answers through
// the application object on the main thread, to the view while it lives.
struct PlayerLink {
    std::mutex mutex;
    QObject* host = nullptr;
    bool ended = false; // the view went: a player not begun yet never begins
    // The newest picture, taken by the main thread; one wake-up at a time.
    QVideoFrame frame;
    bool framePending = false;
    // The player's thread only.
    QMediaPlayer* player = nullptr;
    QEventLoop* loop = nullptr;
    // The main thread only.
    MediaPlayer* view = nullptr;
};

// Runs `change` on the view, on the main thread, while the view lives.
void toView(const std::shared_ptr<PlayerLink>& link, std::function<void(MediaPlayer&)> change);

// The player on a thread of its own pool: made, driven and destroyed there,
// so its file is opened, read and closed off the main thread (a share that
// stops answering holds this thread alone). Its loop runs until the view goes.
void playOnItsThread(const std::shared_ptr<PlayerLink>& link, const QString& path);

class MediaPlayer final : public MediaPlayerView {
public:
    MediaPlayer(const QString& path, QWidget* parent)
        : MediaPlayerView(parent)
        , m_link(std::make_shared<PlayerLink>())
        , m_canvas(new MediaCanvas(QFileInfo(path).fileName(), this))
        , m_button(new PlayButton(this))
        , m_position(new QSlider(Qt::Horizontal, this))
        , m_time(new QLabel(this))
    {
        auto* column = Layouts::column(this);
        column->addWidget(m_canvas, 1);
        auto* controls = new QWidget(this);
        controls->setFixedHeight(mediaControlsHeight);
        auto* row = new QHBoxLayout(controls);
        row->setContentsMargins(mediaControlsInset, 0, mediaControlsInset, 0);
        row->setSpacing(8);
        row->addWidget(m_button);
        row->addWidget(m_position, 1);
        row->addWidget(m_time);
        column->addWidget(controls);
        m_controls = controls;

        m_time->setFont(ControlStyle::font(ControlStyle::themeFontSize() - 2));
        QPalette palette = m_time->palette();
        palette.setColor(QPalette::WindowText, Theme::textTertiary);
        m_time->setPalette(palette);
        m_position->setEnabled(false);
        m_position->setFocusPolicy(Qt::NoFocus);
        m_button->setPlaying(false);
        m_button->setToolTip(QStringLiteral("Play"));
        m_button->setEnabled(false);
        showTime();

        connect(m_position, &QSlider::sliderMoved, this,
                [this](int value) { ask([value](QMediaPlayer& player) { player.setPosition(value); }); });
        connect(m_button, &QAbstractButton::clicked, this, [this] { togglePlaying(); });
        // A file that never opens (a stalled read, a huge sparse file) ends as a failure.
        m_openLimit.setSingleShot(true);
        m_openLimit.setInterval(openLimitMs);
        connect(&m_openLimit, &QTimer::timeout, this, [this] {
            if (!m_opened)
                fail();
        });
        m_openLimit.start();

        // The media back end is made here, on the main thread, before any
        // player of another thread asks for it.
        static const bool backEndMade = [] {
            (void)QMediaDevices::audioOutputs();
            return true;
        }();
        (void)backEndMade;
        m_link->view = this;
        ThreadPools::pool(ThreadPools::Pool::mediaPlayers).start([link = m_link, path] { playOnItsThread(link, path); });
    }

    ~MediaPlayer() override
    {
        m_link->view = nullptr;
        // The player stops and goes on its own thread, however long its file takes to close.
        std::lock_guard lock(m_link->mutex);
        m_link->ended = true;
        if (m_link->host) {
            QMetaObject::invokeMethod(
                m_link->host, [link = m_link] {
                    if (link->loop)
                        link->loop->quit();
                },
                Qt::QueuedConnection);
        }
    }

    bool isPlaying() const override { return m_playing; }
    bool hasVideo() const override { return m_hasVideo; }
    bool hasFrame() const override { return !m_canvas->frame().isNull(); }
    std::optional<QString> failure() const override { return m_failure; }
    qint64 durationMs() const override { return m_duration; }

    void togglePlaying() override
    {
        if (m_failure || !m_opened)
            return;
        if (m_playing)
            ask([](QMediaPlayer& player) { player.pause(); });
        else
            ask([](QMediaPlayer& player) { player.play(); });
    }

    // What the player tells, on the main thread.
    void takeFrame()
    {
        QVideoFrame frame;
        {
            std::lock_guard lock(m_link->mutex);
            frame = std::exchange(m_link->frame, QVideoFrame());
            m_link->framePending = false;
        }
        if (frame.isValid() && !m_failure)
            m_canvas->setFrame(frameImage(frame));
    }
    void playingChanged(bool playing)
    {
        m_playing = playing;
        m_button->setPlaying(playing);
    }
    void videoChanged(bool video)
    {
        m_hasVideo = video;
        m_canvas->setVideo(video);
    }
    void seekableChanged(bool seekable)
    {
        m_seekable = seekable;
        m_position->setEnabled(m_duration > 0 && m_seekable);
    }
    void durationChanged(qint64 duration)
    {
        m_duration = duration;
        m_position->setRange(0, int(std::clamp<qint64>(duration, 0, std::numeric_limits<int>::max())));
        m_position->setEnabled(duration > 0 && m_seekable);
        showTime();
    }
    void positionChanged(qint64 position)
    {
        m_playedTo = position;
        if (!m_position->isSliderDown())
            m_position->setValue(int(std::clamp<qint64>(position, 0, m_position->maximum())));
        showTime();
    }
    void statusChanged(QMediaPlayer::MediaStatus status)
    {
        switch (status) {
        case QMediaPlayer::InvalidMedia:
            fail();
            break;
        case QMediaPlayer::LoadedMedia:
            opened();
            if (isVisible())
                ask([](QMediaPlayer& player) { player.play(); });
            break;
        case QMediaPlayer::BufferingMedia:
        case QMediaPlayer::BufferedMedia:
            opened();
            break;
        case QMediaPlayer::EndOfMedia:
            ask([](QMediaPlayer& player) { player.setPosition(0); });
            break;
        default:
            break;
        }
    }
    void fail()
    {
        if (m_failure)
            return;
        m_failure = mediaFailureText;
        m_openLimit.stop();
        ask([](QMediaPlayer& player) { player.stop(); });
        m_canvas->setFailure(m_failure);
        m_controls->hide();
    }

protected:
    void hideEvent(QHideEvent* event) override
    {
        MediaPlayerView::hideEvent(event);
        if (m_playing)
            ask([](QMediaPlayer& player) { player.pause(); });
    }

private:
    // Runs `request` on the player's thread, while its loop runs.
    void ask(std::function<void(QMediaPlayer&)> request)
    {
        std::lock_guard lock(m_link->mutex);
        if (!m_link->host)
            return;
        QMetaObject::invokeMethod(
            m_link->host, [link = m_link, request = std::move(request)] {
                if (link->player)
                    request(*link->player);
            },
            Qt::QueuedConnection);
    }

    void opened()
    {
        if (m_opened || m_failure)
            return;
        m_opened = true;
        m_openLimit.stop();
        m_button->setEnabled(true);
        m_canvas->setVideo(m_hasVideo);
        showTime();
    }

    void showTime()
    {
        m_time->setText(timeText(m_playedTo) + QStringLiteral(" / ") + timeText(std::max<qint64>(0, m_duration)));
    }

    std::shared_ptr<PlayerLink> m_link;
    MediaCanvas* m_canvas;
    PlayButton* m_button;
    QSlider* m_position;
    QLabel* m_time;
    QWidget* m_controls = nullptr;
    QTimer m_openLimit;
    bool m_opened = false;
    bool m_playing = false;
    bool m_hasVideo = false;
    bool m_seekable = false;
    qint64 m_duration = 0;
    qint64 m_playedTo = 0;
    std::optional<QString> m_failure;
};

void toView(const std::shared_ptr<PlayerLink>& link, std::function<void(MediaPlayer&)> change)
{
    QMetaObject::invokeMethod(
        qApp, [link, change = std::move(change)] {
            if (link->view)
                change(*link->view);
        },
        Qt::QueuedConnection);
}

void playOnItsThread(const std::shared_ptr<PlayerLink>& link, const QString& path)
{
    QObject host;
    QEventLoop loop;
    {
        std::lock_guard lock(link->mutex);
        if (link->ended)
            return;
        link->host = &host;
    }
    {
        QAudioOutput audio;
        QVideoSink sink;
        QMediaPlayer player;
        link->player = &player;
        link->loop = &loop;
        player.setAudioOutput(&audio);
        player.setVideoSink(&sink);
        // Pictures come from the back end's own threads; only the newest waits for the view.
        QObject::connect(&sink, &QVideoSink::videoFrameChanged, &host, [link](const QVideoFrame& frame) {
            if (!frame.isValid())
                return;
            bool wake = false;
            {
                std::lock_guard lock(link->mutex);
                link->frame = frame;
                wake = !std::exchange(link->framePending, true);
            }
            if (wake)
                toView(link, [](MediaPlayer& view) { view.takeFrame(); });
        }, Qt::DirectConnection);
        QObject::connect(&player, &QMediaPlayer::playbackStateChanged, &host, [link](QMediaPlayer::PlaybackState state) {
            toView(link, [playing = state == QMediaPlayer::PlayingState](MediaPlayer& view) { view.playingChanged(playing); });
        });
        QObject::connect(&player, &QMediaPlayer::hasVideoChanged, &host,
                         [link](bool video) { toView(link, [video](MediaPlayer& view) { view.videoChanged(video); }); });
        QObject::connect(&player, &QMediaPlayer::seekableChanged, &host, [link](bool seekable) {
            toView(link, [seekable](MediaPlayer& view) { view.seekableChanged(seekable); });
        });
        QObject::connect(&player, &QMediaPlayer::durationChanged, &host, [link](qint64 duration) {
            toView(link, [duration](MediaPlayer& view) { view.durationChanged(duration); });
        });
        QObject::connect(&player, &QMediaPlayer::positionChanged, &host, [link](qint64 position) {
            toView(link, [position](MediaPlayer& view) { view.positionChanged(position); });
        });
        QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &host, [link](QMediaPlayer::MediaStatus status) {
            toView(link, [status](MediaPlayer& view) { view.statusChanged(status); });
        });
        QObject::connect(&player, &QMediaPlayer::errorOccurred, &host, [link](QMediaPlayer::Error error) {
            if (error != QMediaPlayer::NoError)
                toView(link, [](MediaPlayer& view) { view.fail(); });
        });
        player.setSource(QUrl::fromLocalFile(path));
        loop.exec();
        player.stop();
        std::lock_guard lock(link->mutex);
        link->host = nullptr;
        link->player = nullptr;
        link->loop = nullptr;
    }
}

} // namespace

QString MediaPlayerView::timeText(qint64 milliseconds)
{
    const qint64 seconds = std::max<qint64>(0, milliseconds) / 1000;
    const auto twoDigits = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    if (seconds < 3600)
        return QString::number(seconds / 60) + u':' + twoDigits(seconds % 60);
    return QString::number(seconds / 3600) + u':' + twoDigits((seconds / 60) % 60) + u':' + twoDigits(seconds % 60);
}

MediaPlayerView* MediaPlayerView::open(const QString& path, QWidget* parent)
{
    return new MediaPlayer(path, parent);
}

extern "C" Q_DECL_EXPORT const MediaViewModule* tollin_engine_mediaview()
{
    static const MediaViewModule table{&MediaPlayerView::open};
    return &table;
}
