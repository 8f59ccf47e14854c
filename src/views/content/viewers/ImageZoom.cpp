/*
 * Keeps the zoom state the controls read and signals each value only when it really changes. A
 * button press looks up the next step from the stored magnification and hands it to the view;
 * nothing is stored here until a setter is called.
 */
#include "views/content/viewers/ImageZoom.h"

#include "views/content/viewers/ImageScrollView.h"

#include <cmath>

ImageZoom::ImageZoom(QObject* parent)
    : QObject(parent)
{
}

void ImageZoom::setMagnification(double magnification)
{
    if (m_magnification == magnification)
        return;
    m_magnification = magnification;
    emit magnificationChanged();
}

void ImageZoom::setFitted(bool fitted)
{
    if (m_isFitted == fitted)
        return;
    m_isFitted = fitted;
    emit isFittedChanged();
}

void ImageZoom::setLoaded(bool loaded)
{
    if (m_isLoaded == loaded)
        return;
    m_isLoaded = loaded;
    emit isLoadedChanged();
}

// At 0.995 the bar is 1.00495, so 1 is passed over and 1.5 returned.
std::optional<double> ImageZoom::stepIn(double magnification)
{
    for (const double step : steps)
        if (step > magnification * 1.01)
            return step;
    return std::nullopt;
}

std::optional<double> ImageZoom::stepOut(double magnification)
{
    // Searched from the largest down: at 1.005 the bar is 0.99495, so the answer is 0.75, not 1.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (magnification * 0.99 > *it)
            return *it;
    return std::nullopt;
}

QString ImageZoom::percent(double magnification)
{
    const double value = magnification * 100;
    // Rounding NaN or infinity to an integer has no defined result.
    if (!std::isfinite(value))
        return QStringLiteral("–%");
    return QString::number(std::llround(value)) + u'%';
}

void ImageZoom::zoomIn()
{
    if (!view)
        return;
    if (const std::optional<double> step = stepIn(m_magnification))
        view->zoom(*step);
}

void ImageZoom::zoomOut()
{
    if (!view)
        return;
    if (const std::optional<double> step = stepOut(m_magnification))
        view->zoom(*step);
}
