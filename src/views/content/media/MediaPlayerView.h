#pragma once

#include <QString>
#include <QWidget>
#include <optional>

// An audio or video file played in a view of its own: the picture fitted
// (or, for sound alone, its symbol and name), and under it a play / pause
// button, the position to drag and the time played of the whole. Playing
// starts by itself once the file is open; hiding the view pauses it and
// destroying it stops it. The player lives on a thread of the pool "Media
// players", where its file is opened, read and closed, never on the main
// thread. A file that cannot be played, or that does not open within
// `openLimitMs`, shows a failure text instead. The "mediaview" engine module (Qt Multimedia), which the program
// opens the first time a file is played (src/app/modules). Main thread.
class MediaPlayerView : public QWidget {
public:
    static constexpr int openLimitMs = 15'000;

    // A player of the file at `path`; nullptr when the engine cannot be opened.
    static MediaPlayerView* open(const QString& path, QWidget* parent);

    // What the view shows now (tests and the controls).
    virtual bool isPlaying() const = 0;
    virtual bool hasVideo() const = 0;
    // Whether a picture of the video has been drawn.
    virtual bool hasFrame() const = 0;
    virtual std::optional<QString> failure() const = 0;
    virtual qint64 durationMs() const = 0;
    virtual void togglePlaying() = 0;

    // "1:05", "1:02:03".
    static QString timeText(qint64 milliseconds);

protected:
    using QWidget::QWidget;
};
