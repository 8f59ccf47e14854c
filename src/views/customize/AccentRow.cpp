/*
 * Builds a settings row of round colour buttons over the theme store's accent override and keeps
 * them in step with it. A click on the theme or a preset swatch writes the override to the store,
 * while the last swatch opens the shared colour panel, whose changes reach the store through
 * `setCustom`. No handler marks its own swatch: the store's signals run `showAccent`, which reads
 * the override again and sets colours and rings from it. The row therefore holds no accent of its
 * own, and a change made elsewhere shows in the same way.
 */
#include "views/customize/AccentRow.h"

#include "services/themes/Theme.h"
#include "services/themes/ThemeStore.h"
#include "views/controls/fields/ColorPanel.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/CardParts.h"
#include "views/controls/style/ControlStyle.h"

#include <QBoxLayout>
#include <QConicalGradient>
#include <QPainter>
#include <cmath>

namespace {

} // namespace

// The initialisers move `help` into `m_help`, so the body has to read the member; the parameter is
// moved-from by then.
AccentRow::Swatch::Swatch(QColor color, bool isSelected, bool isThemeDefault, QString help, std::function<void()> action,
                          QWidget* parent)
    : HoverButton(parent)
    , m_color(std::move(color))
    , m_isSelected(isSelected)
    , m_isThemeDefault(isThemeDefault)
    , m_help(std::move(help))
    , m_action(std::move(action))
{
    // Painting and hit testing both measure from this square: with a side of 24 the centre is at
    // (12, 12).
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(m_help);
    tollinTooltip(this, m_help);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    // The ring is painted in `Theme::text`, looked up at each paint, so a theme change needs a
    // repaint and no stored colour.
    ControlStyle::followTheme(this, [this] { update(); });
}

// `showAccent` calls this for every store signal, so an equal colour returns before it costs a
// repaint.
void AccentRow::Swatch::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void AccentRow::Swatch::setSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    update();
}

void AccentRow::Swatch::setRainbow(bool rainbow)
{
    m_isRainbow = rainbow;
    update();
}

// Only the circle takes clicks, not the square's corners. Half a pixel is added to test the
// pixel's middle: (0, 0) lies about 16.3 from the centre and misses the radius of 12, while (0,
// 12) lies about 11.5 away and hits.
bool AccentRow::Swatch::hitButton(const QPoint& pos) const
{
    const QPointF offset = QPointF(pos) + QPointF(0.5, 0.5) - QRectF(rect()).center();
    return std::hypot(offset.x(), offset.y()) <= side / 2.0;
}

void AccentRow::Swatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // The 18 wide disc spans 3 to 21 in the 24 square, which leaves room around it for the ring.
    const QRectF discRect(centre.x() - disc / 2, centre.y() - disc / 2, disc, disc);
    painter.setPen(Qt::NoPen);
    if (m_isRainbow) {
        // The standard colours around the centre, clockwise from three o'clock.
        QConicalGradient wheel(centre, 0);
        // Nine stops lie an eighth of a turn apart, from 0 to 1. The first and last are the same
        // red, so the wheel closes without a seam; the purple at 0.25 stands at twelve o'clock.
        const QColor colours[] = {QColor(255, 59, 48),  QColor(255, 45, 85),   QColor(175, 82, 222),
                                  QColor(0, 122, 255),  QColor(48, 176, 199),  QColor(52, 199, 89),
                                  QColor(255, 204, 0),  QColor(255, 149, 0),   QColor(255, 59, 48)};
        // Qt turns counter-clockwise: the list runs backwards from red.
        for (int index = 0; index < 9; ++index)
            wheel.setColorAt(index / 8.0, colours[index]);
        painter.setBrush(wheel);
        painter.drawEllipse(discRect);
        // The wheel hides `m_color`, so the custom colour shows only as this inner disc, and only
        // while it is the one in force.
        if (m_isSelected) {
            painter.setBrush(m_color);
            painter.drawEllipse(QRectF(centre.x() - innerDisc / 2, centre.y() - innerDisc / 2, innerDisc, innerDisc));
        }
    } else {
        painter.setBrush(m_color);
        painter.drawEllipse(discRect);
        if (m_isThemeDefault)
            ControlStyle::drawSymbol(painter, QStringLiteral("paintpalette.fill"), centre, glyphSize, Qt::white);
    }
    if (m_isSelected) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(Theme::text), ring));
        // A pen is centred on its path, so the path is pulled in by half the ring's width: the 1.5
        // stroke then covers 0 to 1.5 from the edge, is not clipped, and stays clear of the disc
        // starting at 3.
        painter.drawEllipse(QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    }
}

// Builds the swatches unselected from left to right, connects the store, and lets `showAccent`
// place the first ring. That call must come last, since it uses `m_theme`, `m_presets` and
// `m_any`.
AccentRow::AccentRow(QWidget* parent)
    : SettingsRow(QStringLiteral("paintbrush.pointed"), Theme::accent, QStringLiteral("Accent"), std::nullopt,
                  minimumHeight, parent)
    , m_panelTarget(new ColorPanelTarget(this))
{
    auto* strip = new QWidget(this);
    auto* swatches = Layouts::row(strip, swatchSpacing);
    m_theme = new Swatch(themeAccent(), false, true, QStringLiteral("The theme's own accent"),
                         [] { ThemeStore::shared().setAccent(std::nullopt); }, strip);
    swatches->addWidget(m_theme, 0, Qt::AlignVCenter);
    // The line between the theme's own accent and the presets.
    auto* divider = new BorderLine(Qt::Vertical, strip);
    divider->setFixedHeight(AccentRow::dividerHeight);
    swatches->addWidget(divider, 0, Qt::AlignVCenter);
    for (const ThemeStore::AccentChoice& choice : ThemeStore::accentChoices()) {
        const QString hex = choice.hex;
        // A preset whose text does not parse still gets a button, in the stand-by colour. The
        // action keeps its own copy of the text.
        auto* swatch = new Swatch(Theme::toQColor(RGBA::fromHex(hex).value_or(Theme::standBy)), false, false, choice.name,
                                  [hex] { ThemeStore::shared().setAccent(hex); }, strip);
        swatches->addWidget(swatch, 0, Qt::AlignVCenter);
        // `showAccent` pairs presets and choices by index, so this list must keep the order of
        // `accentChoices()`.
        m_presets.append(swatch);
    }
    m_any = new Swatch(custom(), false, false, QStringLiteral("Any color…"), [this] { openColorPanel(); }, strip);
    m_any->setRainbow(true);
    swatches->addWidget(m_any, 0, Qt::AlignVCenter);
    addTrailing(strip);

    ThemeStore& store = ThemeStore::shared();
    // The override is not the only input: `themeAccent` also depends on the selected name and the
    // theme definitions, so their signals refresh the swatches too.
    connect(&store, &ThemeStore::accentOverrideChanged, this, &AccentRow::showAccent);
    connect(&store, &ThemeStore::selectedNameChanged, this, &AccentRow::showAccent);
    connect(&store, &ThemeStore::themesChanged, this, &AccentRow::showAccent);
    connect(&store, &ThemeStore::revisionChanged, this, &AccentRow::showAccent);
    showAccent();
}

QColor AccentRow::themeAccent()
{
    const ThemeStore& store = ThemeStore::shared();
    for (const ThemeDefinition& definition : store.themes()) {
        if (definition.name != store.selectedName())
            continue;
        std::optional<QString> accent;
        // The first map that has the key decides, even when its text does not parse: a bad
        // "accent" in `colors` leads to `Theme::accent` below, not to the one in `dark`.
        for (const std::optional<QMap<QString, QString>>* colours : {&definition.colors, &definition.dark, &definition.light}) {
            if (*colours && (*colours)->contains(QStringLiteral("accent"))) {
                accent = (*colours)->value(QStringLiteral("accent"));
                break;
            }
        }
        if (accent) {
            if (const std::optional<RGBA> colour = RGBA::fromHex(*accent))
                return Theme::toQColor(*colour);
        }
        break;
    }
    return Theme::accent;
}

QColor AccentRow::custom()
{
    const std::optional<QString>& accent = ThemeStore::shared().accentOverride();
    if (accent) {
        if (const std::optional<RGBA> colour = RGBA::fromHex(*accent))
            return Theme::toQColor(*colour);
    }
    return themeAccent();
}

// Works on the RGB form, so a colour given as HSV, for instance, is converted first. Red 255,
// green 149 and blue 0 give "#FF9500"; each byte is padded to two digits.
std::optional<QString> AccentRow::hexText(const QColor& color)
{
    if (!color.isValid())
        return std::nullopt;
    const QColor rgb = color.toRgb();
    if (!rgb.isValid())
        return std::nullopt;
    const auto byte = [](float component) { return int(std::lround(double(component) * 255)); };
    return QString::asprintf("#%02X%02X%02X", byte(rgb.redF()), byte(rgb.greenF()), byte(rgb.blueF()));
}

void AccentRow::setCustom(const QColor& color)
{
    if (const std::optional<QString> hex = hexText(color))
        ThemeStore::shared().setAccent(*hex);
}

// Compares texts, not colours: an override equal in colour to a preset but spelled differently,
// such as in another letter case, counts as custom.
bool AccentRow::isCustom()
{
    const std::optional<QString>& accent = ThemeStore::shared().accentOverride();
    if (!accent)
        return false;
    for (const ThemeStore::AccentChoice& choice : ThemeStore::accentChoices()) {
        if (choice.hex == *accent)
            return false;
    }
    return true;
}

void AccentRow::openColorPanel()
{
    ColorPanel& panel = ColorPanel::shared();
    panel.setShowsAlpha(false);
    // The colour first, then the target: opening the panel writes no accent,
    // not even through a target an earlier row left there.
    panel.setTarget(nullptr);
    // With no target attached, the panel can be given the current colour without reporting it.
    // `onChange` is set before the target is attached, so the first reported change already finds
    // its handler.
    panel.setColor(custom());
    m_panelTarget->onChange = [](const QColor& color) { setCustom(color); };
    panel.setTarget(m_panelTarget);
    panel.orderFront();
}

// Puts the store's state on the swatches. The setters ignore unchanged values, so several signals
// for one change do no extra painting.
void AccentRow::showAccent()
{
    const std::optional<QString>& accent = ThemeStore::shared().accentOverride();
    m_theme->setColor(themeAccent());
    m_theme->setSelected(!accent);
    const QList<ThemeStore::AccentChoice>& choices = ThemeStore::accentChoices();
    // An unset override equals no text, so all presets lose their ring and the theme's swatch has
    // it. The double bound keeps the index inside both lists.
    for (qsizetype index = 0; index < m_presets.size() && index < choices.size(); ++index)
        m_presets[index]->setSelected(accent == choices[index].hex);
    m_any->setColor(custom());
    m_any->setSelected(isCustom());
}
