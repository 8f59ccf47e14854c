#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <optional>

class ImageScrollView;

// What the image scroll view publishes about its picture (magnification,
// whether it follows the view's size, whether a picture is on screen) and
// the stepped zooming of the zoom controls. One per previewed image; main
// thread. Only the scroll view writes the three observed values.
class ImageZoom final : public QObject {
    Q_OBJECT
public:
    // The magnifications the zoom buttons step through, ascending.
    static constexpr std::array<double, 14> steps{0.05, 0.1, 0.25, 0.5, 0.75, 1, 1.5, 2, 3, 4, 6, 8, 12, 16};

    explicit ImageZoom(QObject* parent = nullptr);

    double magnification() const { return m_magnification; }
    bool isFitted() const { return m_isFitted; }
    bool isLoaded() const { return m_isLoaded; }
    void setMagnification(double magnification);
    void setFitted(bool fitted);
    void setLoaded(bool loaded);

    // The scroll view that shows the picture; set when it is made.
    QPointer<ImageScrollView> view;

    // Zooms the view to the next larger (smaller) step, around the centre of
    // what is visible; nothing when no step is left or there is no view.
    void zoomIn();
    void zoomOut();

    // The step that zooming in (out) from `magnification` goes to; none
    // when there is none. A magnification within 1% of a step counts as it.
    static std::optional<double> stepIn(double magnification);
    static std::optional<double> stepOut(double magnification);
    // The magnification as a whole percentage ("33%"), halves away from zero.
    static QString percent(double magnification);

signals:
    void magnificationChanged();
    void isFittedChanged();
    void isLoadedChanged();

private:
    double m_magnification = 1.0;
    bool m_isFitted = true;
    bool m_isLoaded = false;
};
