#pragma once

#include "records/FileItem.h"
#include "services/preview/ColorPalette.h"
#include "services/preview/PhotoDetails.h"
#include "support/concurrency/Async.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <optional>

class ImageScrollView;
class ImageZoom;
class PaletteStrip;
class QLabel;
class PhotoDetailsBar;
class ZoomControls;

// The viewer of still images: the picture, zoomable and scrollable, with the
// zoom controls over its bottom trailing corner once it is on screen, and
// under it a thin bar with the picture's dominant colours and how the photo
// was taken. The facts are read off the main thread each time the viewer is
// made and each time the file's date changes; the old facts stay until the
// new ones are in, then change in one step.
class ImagePreview final : public QWidget {
    Q_OBJECT
public:
    static constexpr int controlsPadding = 10;
    static constexpr int paletteCount = 6;

    explicit ImagePreview(FileItem item, QWidget* parent = nullptr);
    ~ImagePreview() override;

    // The ten extensions this viewer shows, lower case.
    static const QSet<QString>& extensions();

    // The same file again, perhaps changed on disk: a later date shows it anew.
    void setItem(const FileItem& item);

    const FileItem& item() const { return m_item; }
    ImageZoom& zoom() const { return *m_zoom; }
    ImageScrollView* scrollView() const { return m_scroll; }
    ZoomControls* zoomControls() const { return m_controls; }
    // "Couldn't read this image", shown over the empty canvas when the
    // picture cannot be decoded.
    QLabel* failureLabel() const { return m_failure; }
    const std::optional<PhotoDetails>& photo() const { return m_photo; }
    const QList<ColorPalette::Swatch>& palette() const { return m_palette; }
    // The bar under the picture (null while there is none) and its parts.
    QWidget* bar() const { return m_bar; }
    PaletteStrip* paletteStrip() const { return m_strip; }
    PhotoDetailsBar* detailsBar() const { return m_details; }

signals:
    // A run of reading the facts has ended and its results are shown.
    void factsShown();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Facts {
        std::optional<std::optional<PhotoDetails>> photo;
        std::optional<QList<ColorPalette::Swatch>> palette;
    };

    void readFacts();
    // The palette of the picture the view decoded first, read off the main thread.
    void readPalette(const QImage& picture);
    void showFacts(const std::optional<PhotoDetails>& photo, const QList<ColorPalette::Swatch>& palette);
    // Shows the facts once both halves of the run are in.
    void showFactsWhenRead();
    void placeControls();

    FileItem m_item;
    ImageZoom* m_zoom = nullptr;
    ImageScrollView* m_scroll = nullptr;
    ZoomControls* m_controls = nullptr;
    QLabel* m_failure = nullptr;
    std::optional<PhotoDetails> m_photo;
    QList<ColorPalette::Swatch> m_palette;
    Facts m_pending;
    Async::Generation m_reads;
    std::optional<Async::Generation::Token> m_paletteRead;   // the run waiting for the first decode
    QPointer<QWidget> m_bar;
    PaletteStrip* m_strip = nullptr;
    PhotoDetailsBar* m_details = nullptr;
};
