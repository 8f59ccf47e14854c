/*
 * Renders a widget onto a known colour, works out what a translucent paint should leave there and
 * compares the two within a tolerance. It also sends hover events by hand and swaps in a temporary
 * theme. All of this leans on the one shared ThemeStore, so a test that changes it has to put it
 * back.
 */
#pragma once

#include "WidgetImages.h"
#include "services/themes/ThemeStore.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QSaveFile>
#include <QWidget>
#include <gtest/gtest.h>

namespace ControlTests {

// The program creates its theme store before any view; so do these tests.
class ThemeStoreEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ThemeStore::shared(); }
};

// The initialiser registers the environment ahead of the run, and GoogleTest takes ownership of
// it. Being inline, this is one variable however many test files include the header, so it
// registers once per program.
inline const bool themeStoreReady = [] {
    ::testing::AddGlobalTestEnvironment(new ThemeStoreEnvironment);
    return true;
}();

// The widget drawn over an opaque `base` colour.
inline QImage renderOver(QWidget& widget, const QColor& base)
{
    widget.ensurePolished();
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(base);
    // DrawWindowBackground is left out, so pixels the widget does not paint keep `base`.
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// `color` laid over an opaque `base`, as drawing it there gives.
inline QColor over(const QColor& color, const QColor& base)
{
    // Black at alpha 0.25 over white gives 0 * 0.25 + 1 * 0.75 = 0.75 in each channel.
    const float a = color.alphaF();
    const auto mix = [a](float top, float bottom) { return top * a + bottom * (1 - a); };
    return QColor::fromRgbF(mix(color.redF(), base.redF()), mix(color.greenF(), base.greenF()),
                            mix(color.blueF(), base.blueF()), 1.0f);
}

inline QColor faded(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

inline void enter(QWidget* widget)
{
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(widget, &event);
}

inline void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

inline bool sameColor(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// A user theme built on the base theme with another text size and corner
// radius, chosen while the object lives.
class ScopedTheme {
public:
    ScopedTheme(double fontSize, double radius)
    {
        ThemeStore& store = ThemeStore::shared();
        m_before = store.selectedName();
        QDir().mkpath(ThemeStore::folder());
        m_path = ThemeStore::folder() + QStringLiteral("/ControlTestTheme.json");
        QSaveFile file(m_path);
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral(R"({"name": "Control Test", "extends": "Tollin", "fontSize": %1, "radius": %2})")
                       .arg(fontSize)
                       .arg(radius)
                       .toUtf8());
        // QSaveFile puts the file in place only on commit, so the reload has to follow it, and the
        // select has to follow the reload.
        file.commit();
        store.reload();
        store.select(QStringLiteral("Control Test"));
    }
    ~ScopedTheme()
    {
        // The file goes first, so that the reload no longer finds it.
        QFile::remove(m_path);
        ThemeStore& store = ThemeStore::shared();
        store.reload();
        store.select(m_before);
    }

private:
    QString m_path;
    QString m_before;
};

} // namespace ControlTests
