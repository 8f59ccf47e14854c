#pragma once

#include <QPointer>
#include <QWidget>

class HoverButton;
class ImageZoom;

// The capsule over a picture's bottom trailing corner: zoom out, the
// magnification as a percentage (pressing it switches between the fitted
// picture and its actual size), zoom in. It shows what its `ImageZoom`
// holds and acts through it; it holds no state of its own.
class ZoomControls final : public QWidget {
    Q_OBJECT
public:
    static constexpr int buttonSide = 26;
    static constexpr int percentMinWidth = 46;

    explicit ZoomControls(ImageZoom& zoom, QWidget* parent = nullptr);

    // The percentage button's label: "Fit · 33%" while fitted, else "33%".
    static QString label(const ImageZoom& zoom);
    static QString tooltip(const ImageZoom& zoom);
    // The percentage button's action.
    static void togglePercent(ImageZoom& zoom);

    HoverButton* zoomOutButton() const { return m_out; }
    HoverButton* percentButton() const { return m_percent; }
    HoverButton* zoomInButton() const { return m_in; }
    // How often the controls were asked to show the model anew (tests).
    int refreshes() const { return m_refreshes; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QRectF capsule() const;

    QPointer<ImageZoom> m_zoom;
    HoverButton* m_out = nullptr;
    HoverButton* m_percent = nullptr;
    HoverButton* m_in = nullptr;
    int m_refreshes = 0;
};
