#include "app/FontWarmUp.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

FontWarmUp::FontWarmUp()
    : m_thread([font = QGuiApplication::font()] {
        (void)QFontDatabase::families();
        (void)QFontMetricsF(font).horizontalAdvance(QStringLiteral("Tollin"));
    })
{
}

FontWarmUp::~FontWarmUp()
{
    m_thread.join();
}
