/*
 * Puts a proxy in front of the application's style that answers two standard icons itself and
 * passes the others on. Those two are backed by an icon engine that draws a symbol whenever the
 * icon is painted, so no image is stored.
 */
#include "views/controls/style/ApplicationStyle.h"

#include "views/controls/style/ControlStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyleFactory>

namespace {

// A symbol in the palette's text colour of the moment, at any size.
class SymbolIconEngine : public QIconEngine {
public:
    explicit SymbolIconEngine(QString symbol) : m_symbol(std::move(symbol)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // Read at each paint, so an icon already handed out follows a change of palette.
        const QPalette palette = QApplication::palette();
        const QColor colour = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                                            QPalette::ButtonText);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The symbol takes 0.6 of the height: 12 in a rectangle 20 high.
        ControlStyle::drawSymbol(*painter, m_symbol, QRectF(rect).center(), rect.height() * 0.6, colour);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap result(size);
        // A new pixmap's content is undefined until filled, and the symbol covers only part of it.
        result.fill(Qt::transparent);
        QPainter painter(&result);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return result;
    }

    QIconEngine* clone() const override { return new SymbolIconEngine(m_symbol); }

private:
    QString m_symbol;
};

} // namespace

// A proxy style takes ownership of its base, so it gets a fresh instance made by name, not the one
// the application owns. The application must exist, and this must run before the new style is set
// on it.
ApplicationStyle::ApplicationStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

QIcon ApplicationStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                     const QWidget* widget) const
{
    switch (standardIcon) {
    // The menu bar's button for the menus that do not fit.
    case SP_ToolBarHorizontalExtensionButton:
        // The QIcon takes ownership of the engine.
        return QIcon(new SymbolIconEngine(QStringLiteral("chevron.right")));
    case SP_ToolBarVerticalExtensionButton:
        return QIcon(new SymbolIconEngine(QStringLiteral("chevron.down")));
    default:
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
}
