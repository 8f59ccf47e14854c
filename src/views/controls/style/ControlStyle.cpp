/*
 * Turns the theme's sizes and colours into fonts, rounded shapes, symbols and palettes for
 * controls to draw with. The shape functions rest on continuousRect(): fillShape() and
 * strokeInside() draw its path, while solidBands() repeats its choice of corner to tell which
 * pixels a fill surely covers. Drawings worth keeping go through drawCached() into Qt's pixmap
 * cache. Colours held longer than one paint are renewed on signals from ThemeStore and
 * ApplicationAppearance: followTheme() carries these to single widgets, tintText() builds on it,
 * and ThemePalette rebuilds a whole palette.
 */
#include "views/controls/style/ControlStyle.h"

#include "platform/appearance/ApplicationAppearance.h"
#include "platform/appearance/ApplicationPalette.h"
#include "services/themes/Theme.h"
#include "services/themes/ThemeStore.h"
#include "support/HtmlText.h"
#include "views/controls/style/SymbolImage.h"
#include "views/controls/style/ThemePalette.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPixmapCache>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>

namespace ControlStyle {
namespace {

// The smooth corner: the curve reaches this many radii along each edge.
constexpr qreal smoothCornerReach = 1.52866483;

// One smooth corner at `corner`, starting along `along` (unit vector pointing
// back along the edge the path arrives on) and ending along `down` (unit
// vector pointing along the edge it leaves on).
void addSmoothCorner(QPainterPath& path, QPointF corner, QPointF along, QPointF down, qreal r)
{
    // Maps curve coordinates, given in radii from the corner, to the painter's: x runs back along
    // the arriving edge, y on along the leaving one. One set of numbers thus serves all four
    // corners, which differ only in `along` and `down`.
    const auto at = [&](qreal x, qreal y) { return corner + along * (x * r) + down * (y * r); };
    // Draws the straight edge up to where the curve begins, so the path must already stand at the
    // end of the corner before.
    path.lineTo(at(smoothCornerReach, 0));
    path.cubicTo(at(1.08849323, 0), at(0.86840689, 0), at(0.66993427, 0.06549600));
    path.lineTo(at(0.63149399, 0.07491100));
    path.cubicTo(at(0.37282392, 0.16905899), at(0.16906013, 0.37282401), at(0.07491176, 0.63149399));
    path.cubicTo(at(0, 0.86840701), at(0, 1.08849299), at(0, smoothCornerReach));
}

} // namespace

double themeFontSize()
{
    return ThemeStore::active().fontSize;
}

double themeRadius()
{
    return ThemeStore::active().radius;
}

QFont font(double size, QFont::Weight weight)
{
    QFont result = QApplication::font();
    // Qt takes only pixel sizes above zero, hence the lower bound. Sizes are rounded to whole
    // pixels: 12.4 gives 12, 12.5 gives 13.
    result.setPixelSize(std::max(1, int(std::lround(size))));
    result.setWeight(drawnWeight(result, weight));
    return result;
}

QFont::Weight drawnWeight(const QFont& font, QFont::Weight weight)
{
    if (weight >= QFont::Bold)
        return weight;
    // The weights of the upright faces of the family that draws `font`, found
    // once for each family asked for.
    static QHash<QString, QList<int>> faces;
    // Keyed by the family asked for, not the one found, so the font lookups below run once per
    // name. The list stays for the life of the process.
    auto found = faces.constFind(font.family());
    if (found == faces.cend()) {
        // The weight and slant of `font` are put aside so that they have no say in which family is
        // found.
        QFont upright = font;
        upright.setWeight(QFont::Normal);
        upright.setStyle(QFont::StyleNormal);
        const QString family = QFontInfo(upright).family();
        QList<int> weights;
        for (const QString& style : QFontDatabase::styles(family)) {
            if (!QFontDatabase::italic(family, style))
                weights.append(QFontDatabase::weight(family, style));
        }
        found = faces.insert(font.family(), weights);
    }
    // The face of the nearest weight draws it; only a lighter face nearer
    // than any heavier one names the weight asked for instead.
    std::optional<int> lighter, heavier;
    for (const int face : *found) {
        if (face == int(weight))
            return weight;
        if (face < int(weight))
            lighter = std::max(lighter.value_or(face), face);
        else
            heavier = std::min(heavier.value_or(face), face);
    }
    // With faces 400 and 700, a wish for 500 lies 100 from the lighter and 200 from the heavier,
    // so 400 is returned; a wish for 600 stays 600. A tie (500 between 400 and 600) also keeps the
    // wish, as does a family for which no upright faces are listed.
    if (lighter && (!heavier || int(weight) - *lighter < *heavier - int(weight)))
        return QFont::Weight(*lighter);
    return weight;
}

bool isGenericSansSerif(const QFont& font)
{
    const QString family = font.family();
    return family.compare(QLatin1String("Sans Serif"), Qt::CaseInsensitive) == 0
           || family.compare(QLatin1String("sans-serif"), Qt::CaseInsensitive) == 0
           || family.compare(QLatin1String("Sans"), Qt::CaseInsensitive) == 0;
}

QPainterPath continuousRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    const qreal shorter = std::min(rect.width(), rect.height());
    if (radius <= 0 || shorter <= 0) {
        path.addRect(rect);
        return path;
    }
    // Two smooth corners must fit on the shorter side. Radius 6 takes 9.17 at each end: a side of
    // 20 has 10 to give and gets the smooth curve, a side of 18 has only 9 and gets circular
    // corners of radius 6. solidBands() makes the same test, so change both together.
    if (radius * smoothCornerReach > shorter / 2) {
        const qreal r = std::min(radius, shorter / 2);
        path.addRoundedRect(rect, r, r);
        return path;
    }
    // Starts on the top edge just past the top left corner and goes clockwise. Each corner begins
    // with a line from where the last one ended, so their order and directions must stay as they
    // are.
    path.moveTo(rect.left() + radius * smoothCornerReach, rect.top());
    addSmoothCorner(path, rect.topRight(), {-1, 0}, {0, 1}, radius);
    addSmoothCorner(path, rect.bottomRight(), {0, -1}, {-1, 0}, radius);
    addSmoothCorner(path, rect.bottomLeft(), {1, 0}, {0, -1}, radius);
    addSmoothCorner(path, rect.topLeft(), {0, 1}, {1, 0}, radius);
    path.closeSubpath();
    return path;
}

std::pair<QRectF, QRectF> solidBands(const QRectF& rect, qreal radius)
{
    const qreal shorter = std::min(rect.width(), rect.height());
    // How far in from an edge the corners' curves reach (the rounded form for
    // a shape too small for the continuous one), and a pixel more.
    const qreal corner = radius * smoothCornerReach > shorter / 2 ? std::min(radius, shorter / 2)
                                                                 : radius * smoothCornerReach;
    // A negative radius counts as none. For a rect of 100 by 40 with radius 6 the reach is 10.17,
    // which gives a band of 98 by 19.66 across and one of 79.66 by 38 down. The two overlap in the
    // middle.
    const qreal reach = std::max<qreal>(corner, 0) + 1;
    // In a shape too small for the insets, adjusted() yields a width or height of zero or less;
    // such a band becomes an empty rectangle.
    const auto band = [](const QRectF& r) { return r.isValid() ? r : QRectF(); };
    return {band(rect.adjusted(1, reach, -1, -reach)), band(rect.adjusted(reach, 1, -reach, -1))};
}

void fillShape(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color)
{
    if (color.alpha() == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(continuousRect(rect, radius));
    painter.restore();
}

void drawCached(QPainter& painter, const QPointF& topLeft, const QSizeF& size, const QString& key,
                const std::function<void(QPainter&)>& draw)
{
    const qreal scale = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    // Rounded up so that a part of a pixel at the right or bottom edge still has room: 15 units at
    // a scale of 1.25 take 19 pixels, not 18.
    const QSize pixels(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
    if (pixels.isEmpty())
        return;
    // Pixel size and scale belong to the key, so a picture made for one screen's scale is not
    // reused on a screen of another.
    const QString fullKey = QStringLiteral("drawing:%1:%2x%3:%4").arg(key).arg(pixels.width()).arg(pixels.height()).arg(scale);
    QPixmap picture;
    // The cache has a size limit and may drop pictures at any time, so `draw` must be able to run
    // again and give the same result.
    if (!QPixmapCache::find(fullKey, &picture)) {
        picture = QPixmap(pixels);
        // Set before the painter opens on the picture: `draw` then works in device-independent
        // units, and drawPixmap() below shows the picture at its logical size.
        picture.setDevicePixelRatio(scale);
        picture.fill(Qt::transparent);
        QPainter offscreen(&picture);
        offscreen.setRenderHint(QPainter::Antialiasing);
        offscreen.setRenderHint(QPainter::TextAntialiasing);
        draw(offscreen);
        // The painter must let go of the picture before the cache takes its copy.
        offscreen.end();
        QPixmapCache::insert(fullKey, picture);
    }
    painter.drawPixmap(topLeft, picture);
}

void drawCached(QPainter& painter, const QRectF& rect, const QString& key,
                const std::function<void(QPainter&, const QRectF&)>& draw)
{
    // The picture is placed on a whole unit and the fraction stays inside it: a left edge of 10.25
    // gives origin 10 and a shape starting at 0.25.
    const QPointF origin(std::floor(rect.left()), std::floor(rect.top()));
    const QRectF shape(rect.topLeft() - origin, rect.size());
    // Positions within a pixel and sizes in quarter pixels, packed: the key is built on every paint.
    const auto quarters = [](qreal value) { return quint64(std::lround(value * 4)) & 0xffff; };
    const quint64 geometry = quarters(shape.left()) | quarters(shape.top()) << 16 | quarters(shape.width()) << 32
        | quarters(shape.height()) << 48;
    // The fraction left in `shape` is below 1, so one more unit each way keeps its right and
    // bottom edges within the picture.
    drawCached(painter, origin, shape.size() + QSizeF(1, 1), key + QLatin1Char('@') + QString::number(geometry, 16),
               [&](QPainter& offscreen) { draw(offscreen, shape); });
}

QString nameTooltip(const QString& text)
{
    return HtmlText::plainParagraph(singleLine(text));
}

QString elided(const QString& text, const QFontMetricsF& metrics, Qt::TextElideMode mode, qreal width)
{
    // No glyph is wider than maxWidth(), so the product is an upper bound: 10 characters of at
    // most 14 fit a width of 140 without measuring, while 139 takes the long way. The character
    // range leaves out line feeds and tabs, which need singleLine().
    if (qreal(text.size()) * metrics.maxWidth() <= width
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x250; }))
        return text;
    return metrics.elidedText(singleLine(text), mode, width);
}

void strokeInside(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color, qreal width)
{
    if (color.alpha() == 0 || width <= 0)
        return;
    // A pen draws half its width to each side of the path. Moving the path in by half keeps the
    // line within `rect`: with width 1 and radius 6 the path lies 0.5 in with radius 5.5, and the
    // line's outer edge meets the filled shape.
    const qreal half = width / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    // Mitred joins keep the corners square when the radius comes down to 0.
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRect(rect.adjusted(half, half, -half, -half), std::max<qreal>(0, radius - half)));
    painter.restore();
}

qreal symbolSide(qreal fontSize)
{
    // Rounded to a whole side: 13 gives 15.6, so 16.
    return std::round(fontSize * 1.2);
}

void drawSymbol(QPainter& painter, const QString& name, const QPointF& centre, qreal fontSize, const QColor& color)
{
    if (name.isEmpty())
        return;
    const qreal side = symbolSide(fontSize);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap image = SymbolImage::pixmap(name, side, color, ratio);
    painter.drawPixmap(QPointF(centre.x() - side / 2, centre.y() - side / 2), image);
}

void prepareSymbol(const QString& name, qreal fontSize, const QWidget& widget)
{
    // Takes its side from symbolSide() as drawSymbol() does; with another size, the symbol
    // prepared would not be the one drawn.
    SymbolImage::prepare(name, symbolSide(fontSize), widget.devicePixelRatioF());
}

QColor systemRed()
{
    return systemRed(ApplicationAppearance::shared().isDark());
}

QColor systemRed(bool dark)
{
    return dark ? QColor(255, 69, 58) : QColor(255, 59, 48);
}

QColor systemOrange()
{
    return ApplicationAppearance::shared().isDark() ? QColor(255, 159, 10) : QColor(255, 149, 0);
}

QColor faded(QColor color, qreal opacity)
{
    // Clamped because setAlphaF() takes only 0 to 1, and an opacity above 1 could lead past it.
    color.setAlphaF(float(std::clamp<qreal>(color.alphaF() * opacity, 0, 1)));
    return color;
}

QColor over(const QColor& color, const QColor& below)
{
    // Black with alpha 0.25 over white gives 0.75 in each channel. The result is opaque: the alpha
    // of `below` is not looked at.
    const float alpha = color.alphaF();
    const auto channel = [alpha](float top, float bottom) { return top * alpha + bottom * (1 - alpha); };
    return QColor::fromRgbF(channel(color.redF(), below.redF()), channel(color.greenF(), below.greenF()),
                            channel(color.blueF(), below.blueF()));
}

void fillBands(QPainter& painter, const QRect& rect, const QColor& colour)
{
    constexpr int band = 64;
    // A rect from 10 with height 150 is filled at 10, 74 and 138 with heights 64, 64 and 22. The
    // bands must not overlap, or a translucent colour would show darker where they do. An empty
    // height draws nothing.
    for (int y = rect.top(); y <= rect.bottom(); y += band)
        painter.fillRect(QRect(rect.left(), y, rect.width(), std::min(band, rect.bottom() + 1 - y)), colour);
}

// Only connects: `refresh` does not run now, so callers set the first state themselves. `widget`
// is the context of both connections, which end with it, so a `refresh` that captures it is not
// called afterwards.
void followTheme(QWidget* widget, std::function<void()> refresh)
{
    if (!refresh)
        refresh = [widget] {
            widget->updateGeometry();
            widget->update();
        };
    QObject::connect(&ThemeStore::shared(), &ThemeStore::revisionChanged, widget, refresh);
    QObject::connect(&ApplicationAppearance::shared(), &ApplicationAppearance::changed, widget, refresh);
}

namespace {

// The theme colours of a widget's palette roles, given again on each theme change.
class TextTint : public QObject {
public:
    static constexpr const char* name = "tollinTextTint";

    // Being the widget's child, it lives as long as the connections that capture it here. The
    // object name is how tintText() finds it again.
    explicit TextTint(QWidget* widget)
        : QObject(widget), m_widget(widget)
    {
        setObjectName(QLatin1String(name));
        followTheme(widget, [this] { apply(); });
    }
    // Keeps one entry per role, so a repeated call replaces the colour rather than adding a second
    // that would compete with it.
    void set(QPalette::ColorRole role, ThemeColor colour)
    {
        const auto found = std::find_if(m_colours.begin(), m_colours.end(),
                                        [role](const auto& entry) { return entry.first == role; });
        if (found != m_colours.end())
            found->second = colour;
        else
            m_colours.append({role, colour});
        apply();
    }

private:
    // Starts from the widget's present palette, so roles without an entry keep what others set.
    // ThemeColor is resolved here, at each run, which is what makes the colours follow the theme.
    void apply()
    {
        QPalette palette = m_widget->palette();
        for (const auto& [role, colour] : std::as_const(m_colours))
            palette.setColor(role, colour.color());
        m_widget->setPalette(palette);
    }

    QWidget* m_widget;
    QList<std::pair<QPalette::ColorRole, ThemeColor>> m_colours;
};

} // namespace

void tintText(QWidget* widget, ThemeColor colour, QPalette::ColorRole role)
{
    // Searches direct children only, as a tint further down belongs to another widget. The cast
    // relies on the name alone: no other child may carry it.
    auto* tint = static_cast<TextTint*>(
        widget->findChild<QObject*>(QLatin1String(TextTint::name), Qt::FindDirectChildrenOnly));
    if (!tint)
        tint = new TextTint(widget);
    tint->set(role, colour);
}

void setFade(QWidget* widget, qreal opacity)
{
    // An effect of another kind gives null here. Fading then replaces it, since a widget holds one
    // effect and setGraphicsEffect() deletes the former; at full opacity it is left alone.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (opacity < 1) {
        if (!effect) {
            effect = new QGraphicsOpacityEffect(widget);
            widget->setGraphicsEffect(effect);
        }
        effect->setOpacity(opacity);
    } else if (effect) {
        widget->setGraphicsEffect(nullptr);   // deletes the effect
    }
}

// Font and colours are those of the moment of the call. Nothing is connected here, so a caller
// that wants them to follow the theme calls this again on each change.
void styleBareField(QWidget& field, QFont::Weight weight)
{
    field.setFont(font(themeFontSize(), weight));
    QPalette palette = field.palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Theme::text);
    palette.setColor(QPalette::PlaceholderText, Theme::textTertiary);
    field.setPalette(palette);
}

} // namespace ControlStyle

// ThemePalette: kept beside followTheme(), which the other views use to follow the same changes.

namespace {

// `top` laid over the opaque `bottom`.
QColor themePaletteOver(const QColor& top, const QColor& bottom)
{
    const qreal a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

} // namespace

ThemePalette::ThemePalette(QObject* parent) : QObject(parent)
{
    connect(&ThemeStore::shared(), &ThemeStore::revisionChanged, this, &ThemePalette::apply);
    connect(&ApplicationAppearance::shared(), &ApplicationAppearance::changed, this, &ThemePalette::apply);
    // The signals tell only of later changes, so the first palette is set here.
    apply();
}

ThemePalette::~ThemePalette()
{
    ApplicationPalette::set(std::nullopt);
}

void ThemePalette::apply()
{
    ApplicationPalette::set(palette(ApplicationAppearance::shared().isDark()));
}

// Colours are resolved for `dark` as given, not for the present appearance. Translucent theme
// colours are laid over the surface they appear on, so that the palette holds opaque ones.
QPalette ThemePalette::palette(bool dark)
{
    const auto colour = [dark](ThemeColor token) { return token.color(dark); };
    const QColor background = colour(Theme::background);
    // Needed before the rest: the hover, selection and accent colours below are laid over this
    // result.
    const QColor elevated = themePaletteOver(colour(Theme::elevated), background);
    const QColor text = colour(Theme::text);
    const QColor faint = themePaletteOver(colour(Theme::textTertiary), background);

    // Bevel shades (light, mid, dark, shadow) follow from the button and window colours.
    QPalette result(elevated, background);
    // Each group holds its own colours, and a role set for one does not reach the others, so all
    // three are filled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor foreground = disabled ? faint : text;
        result.setColor(group, QPalette::Window, background);
        result.setColor(group, QPalette::WindowText, foreground);
        result.setColor(group, QPalette::Base, elevated);
        result.setColor(group, QPalette::AlternateBase, themePaletteOver(colour(Theme::hover), elevated));
        result.setColor(group, QPalette::Text, foreground);
        result.setColor(group, QPalette::PlaceholderText, faint);
        result.setColor(group, QPalette::Button, elevated);
        result.setColor(group, QPalette::ButtonText, foreground);
        result.setColor(group, QPalette::ToolTipBase, elevated);
        result.setColor(group, QPalette::ToolTipText, text);
        result.setColor(group, QPalette::Highlight,
                        disabled ? themePaletteOver(colour(Theme::selectionUnfocused), elevated)
                                 : themePaletteOver(colour(Theme::accentFill), elevated));
        result.setColor(group, QPalette::HighlightedText, disabled ? faint : QColor(Qt::white));
        result.setColor(group, QPalette::Link, colour(Theme::accent));
        result.setColor(group, QPalette::LinkVisited, colour(Theme::accent));
        result.setColor(group, QPalette::BrightText, dark ? QColor(Qt::white) : QColor(Qt::black));
    }
    return result;
}
