#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QVBoxLayout;

// Our stand-in for the desktop's previewer of any file, hosted in the
// preview panel, the archive viewer and the Quick Look panel: PDF pages,
// SVG drawings, animated GIFs, audio and video (starting by themselves),
// still images through the image viewer; anything else as a large icon with
// the file's name, kind and size and "Open in Default App". The same url
// never reloads; a new url swaps the content in place; `close()` (and
// destruction) ends it, stopping what plays.
class QuickLookPreview final : public QWidget {
    Q_OBJECT
public:
    // How a file is shown.
    enum class Renderer { image, pdf, svg, animation, media, card };

    explicit QuickLookPreview(QWidget* parent = nullptr);
    ~QuickLookPreview() override;

    // Shows `url`; nothing when it is shown already.
    void setURL(const QString& url);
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
    QWidget* make(Renderer renderer);

    QString m_url;
    Renderer m_renderer = Renderer::card;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_content;
    int m_loads = 0;
};
