#pragma once

#include "support/concurrency/Async.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class FileItem;
class QVBoxLayout;

// Our stand-in for the desktop's previewer of any file, hosted in the
// preview panel, the archive viewer and the Quick Look panel: PDF pages,
// SVG drawings, animated GIFs, audio and video (starting by themselves),
// still images through the image viewer; anything else as a large icon with
// the file's name, kind and size and "Open in Default App". The same url
// never reloads; a new url swaps the content in place; `close()` (and
// destruction) ends it, stopping what plays. Which renderer shows a file
// (its type, its size) is asked on the pool, where a file system that stops
// answering holds up no key of the window: the content comes with the answer.
// A PDF, an SVG and an animation are read there whole and drawn from memory,
// so no file of theirs is read or closed on the main thread.
class QuickLookPreview final : public QWidget {
    Q_OBJECT
public:
    // How a file is shown.
    enum class Renderer { image, pdf, svg, animation, media, card };

    explicit QuickLookPreview(QWidget* parent = nullptr);
    ~QuickLookPreview() override;

    // Shows `url` once its renderer is chosen; nothing when it is shown or chosen already.
    void setURL(const QString& url);
    // Whether the renderer of the url set is still being chosen.
    bool isChoosing() const { return m_choosing; }
    const QString& url() const { return m_url; }
    // Ends the preview; the view shows nothing afterwards.
    void close();

    // The renderer for a file, from its name and, where the name is not
    // enough, its first bytes.
    static Renderer renderer(const QString& url);

    // The view shown now (null after close) and how many times content was made (tests).
    QWidget* contentView() const { return m_content; }
    Renderer shownRenderer() const { return m_renderer; }
    int loads() const { return m_loads; }

private:
    struct Choice;
    QWidget* make(const Choice& choice);
    void present(const Choice& choice);

    QString m_url;
    Renderer m_renderer = Renderer::card;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_content;
    int m_loads = 0;
    bool m_choosing = false;
    Async::Generation m_choices;
};
