#include "views/content/media/MediaPlayerView.h"
#include "views/content/media/MediaViewModule.h"
#include "views/controls/layout/Layouts.h"

#include "services/themes/Theme.h"
#include "views/controls/buttons/HoverButton.h"
#include "views/controls/style/ControlStyle.h"

#include <QAudioOutput>
#include <QCoreApplication>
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

class MediaPlayer final : public MediaPlayerView {
public:
    MediaPlayer(const QString& path, QWidget* parent)
        : MediaPlayerView(parent)
        , m_player(new QMediaPlayer(this))
        , m_audio(new QAudioOutput(this))
        , m_sink(new QVideoSink(this))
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

        m_player->setAudioOutput(m_audio);
        m_player->setVideoSink(m_sink);
        connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            if (!frame.isValid())
                return;
            m_canvas->setFrame(frameImage(frame));
        });
        connect(m_player, &QMediaPlayer::hasVideoChanged, this, [this](bool video) { m_canvas->setVideo(video); });
        connect(m_player, &QMediaPlayer::playbackStateChanged, this,
                [this] { m_button->setPlaying(m_player->playbackState() == QMediaPlayer::PlayingState); });
        connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
            m_position->setRange(0, int(std::clamp<qint64>(duration, 0, std::numeric_limits<int>::max())));
            m_position->setEnabled(duration > 0 && m_player->isSeekable());
            showTime();
        });
        connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
            if (!m_position->isSliderDown())
                m_position->setValue(int(std::clamp<qint64>(position, 0, m_position->maximum())));
            showTime();
        });
        connect(m_position, &QSlider::sliderMoved, this, [this](int value) { m_player->setPosition(value); });
        connect(m_button, &QAbstractButton::clicked, this, [this] { togglePlaying(); });
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            switch (status) {
            case QMediaPlayer::InvalidMedia:
                fail();
                break;
            case QMediaPlayer::LoadedMedia:
                opened();
                if (isVisible())
                    m_player->play();
                break;
            case QMediaPlayer::BufferingMedia:
            case QMediaPlayer::BufferedMedia:
                opened();
                break;
            case QMediaPlayer::EndOfMedia:
                m_player->setPosition(0);
                break;
            default:
                break;
            }
        });
        connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
            if (error != QMediaPlayer::NoError)
                fail();
        });
        // A file that never opens (a stalled read, a huge sparse file) ends as a failure.
        m_openLimit.setSingleShot(true);
        m_openLimit.setInterval(openLimitMs);
        connect(&m_openLimit, &QTimer::timeout, this, [this] {
            if (!m_opened)
                fail();
        });
        m_openLimit.start();
        m_player->setSource(QUrl::fromLocalFile(path));
    }

    ~MediaPlayer() override
    {
        m_player->disconnect(this);
        m_sink->disconnect(this);
        m_player->stop();
    }

    bool isPlaying() const override { return m_player->playbackState() == QMediaPlayer::PlayingState; }
    bool hasVideo() const override { return m_player->hasVideo(); }
    bool hasFrame() const override { return !m_canvas->frame().isNull(); }
    std::optional<QString> failure() const override { return m_failure; }
    qint64 durationMs() const override { return m_player->duration(); }

    void togglePlaying() override
    {
        if (m_failure || !m_opened)
            return;
        if (isPlaying())
            m_player->pause();
        else
            m_player->play();
    }

protected:
    void hideEvent(QHideEvent* event) override
    {
        MediaPlayerView::hideEvent(event);
        if (isPlaying())
            m_player->pause();
    }

private:
    void opened()
    {
        if (m_opened || m_failure)
            return;
        m_opened = true;
        m_openLimit.stop();
        m_button->setEnabled(true);
        m_canvas->setVideo(m_player->hasVideo());
        showTime();
    }

    void fail()
    {
        if (m_failure)
            return;
        m_failure = mediaFailureText;
        m_openLimit.stop();
        m_player->stop();
        m_canvas->setFailure(m_failure);
        m_controls->hide();
    }

    void showTime()
    {
        const qint64 duration = std::max<qint64>(0, m_player->duration());
        m_time->setText(timeText(m_player->position()) + QStringLiteral(" / ") + timeText(duration));
    }

    QMediaPlayer* m_player;
    QAudioOutput* m_audio;
    QVideoSink* m_sink;
    MediaCanvas* m_canvas;
    PlayButton* m_button;
    QSlider* m_position;
    QLabel* m_time;
    QWidget* m_controls = nullptr;
    QTimer m_openLimit;
    bool m_opened = false;
    std::optional<QString> m_failure;
};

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
