/*
 * Draws a theme's miniature with its name below, and works out how high the card must be at a
 * given width. Measuring and painting both go through nameRect, so the name wraps in the same
 * places in both. The static measuring functions need no card, which lets a grid compute heights
 * before it creates any. Setters repaint, and also announce a new geometry where the height can
 * change.
 */
#include "views/customize/ThemeCard.h"

#include "support/NameText.h"
#include "views/controls/style/ControlStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <limits>

namespace {

constexpr qreal themeCardBarOpacity = 0.85;
constexpr qreal themeCardRowBarOpacity = 0.7;
constexpr qreal themeCardDotOpacity = 0.5;
constexpr qreal themeCardBarRadius = 2;
constexpr qreal themeCardRowRadius = 3;
constexpr qreal themeCardDotSide = 5;
constexpr qreal themeCardRowBarWidth = 40;
constexpr qreal themeCardRowInset = 4;
constexpr qreal themeCardRowGap = 4;

// A bar of the miniature: 4 high, the colour at 85 %.
void drawThemeCardBar(QPainter& painter, qreal x, qreal y, qreal width, const QColor& color)
{
    ControlStyle::fillShape(painter, QRectF(x, y, width, ThemeCard::barHeight), themeCardBarRadius,
                            ControlStyle::faded(color, themeCardBarOpacity));
}

// A list row of the miniature: an optional highlight behind, a dot and a bar.
void drawThemeCardRow(QPainter& painter, const QRectF& row, const QColor& color, const std::optional<QColor>& highlight,
                      const std::optional<QColor>& dot)
{
    // The highlight goes first because it lies behind. Measured from the row's left edge, the dot
    // spans 4 to 9 and the bar 13 to 53, whatever the row's width; in a narrow card the
    // miniature's clip cuts off the excess.
    if (highlight)
        ControlStyle::fillShape(painter, row, themeCardRowRadius, *highlight);
    const qreal middle = row.center().y();
    const QRectF disc(row.left() + themeCardRowInset, middle - themeCardDotSide / 2, themeCardDotSide, themeCardDotSide);
    painter.setPen(Qt::NoPen);
    // A dot colour passed in is used at full strength; only the fallback to the row's colour is
    // faded.
    painter.setBrush(dot ? *dot : ControlStyle::faded(color, themeCardDotOpacity));
    painter.drawEllipse(disc);
    const QRectF bar(disc.right() + themeCardRowGap, middle - ThemeCard::barHeight / 2.0, themeCardRowBarWidth,
                     ThemeCard::barHeight);
    ControlStyle::fillShape(painter, bar, themeCardBarRadius, ControlStyle::faded(color, themeCardRowBarOpacity));
}

} // namespace

ThemeCard::ThemeCard(ResolvedTheme theme, bool isDark, bool isSelected, std::function<void()> action, QWidget* parent)
    : HoverButton(parent)
    , m_theme(std::move(theme))
    , m_isDark(isDark)
    , m_isSelected(isSelected)
    , m_action(std::move(action))
{
    setAccessibleName(m_theme.name);
    setFocusPolicy(Qt::NoFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The name may wrap, so the height depends on the width a layout gives the card.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    ControlStyle::followTheme(this);
}

void ThemeCard::setTheme(ResolvedTheme theme)
{
    if (theme == m_theme)
        return;
    m_theme = std::move(theme);
    setAccessibleName(m_theme.name);
    // Another name may take a different number of lines, so the layout has to ask for the height
    // again.
    updateGeometry();
    update();
}

void ThemeCard::setDark(bool dark)
{
    if (dark == m_isDark)
        return;
    // The palette affects only colours, so a repaint is enough.
    m_isDark = dark;
    update();
}

void ThemeCard::setSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    // The selected name is set in a heavier weight, which can wrap differently and change the
    // height.
    updateGeometry();
    update();
}

QColor ThemeCard::previewColor(ColorToken token) const
{
    // previewed() returns a reference, so the iterator and the end it is compared with belong to
    // the same container. Returning a copy there would break this test.
    const auto found = previewed().colors.constFind(token);
    return Theme::toQColor(found == previewed().colors.cend() ? Theme::standBy : *found);
}

ThemeColor ThemeCard::borderColor() const
{
    if (m_isSelected)
        return Theme::accent;
    return isHovering() ? Theme::borderStrong : Theme::border;
}

qreal ThemeCard::borderWidth() const
{
    return m_isSelected ? 2 : 1;
}

QFont ThemeCard::nameFont(bool isSelected)
{
    return ControlStyle::font(ControlStyle::themeFontSize(), isSelected ? QFont::Medium : QFont::Normal);
}

qreal ThemeCard::nameRoom(int width)
{
    // The check mark takes a symbol of the text's size at the trailing end.
    const qreal mark = ControlStyle::symbolSide(ControlStyle::themeFontSize()) + nameSpacing;
    // The mark's room is set aside for unselected cards as well, so selecting one doesn't narrow
    // its name. With a symbol side of 16, a card 160 wide leaves 160 - (16 + 6) = 138. The floor
    // of 1 keeps the wrapping width positive in very narrow cards.
    return std::max<qreal>(1, width - mark);
}

QString ThemeCard::shownName(const QString& name)
{
    return NameText::singleLine(name);
}

qreal ThemeCard::nameAdvance(const QString& name, bool isSelected)
{
    const QString shown = shownName(name);
    // Only Latin letters are sure to come from the name's own font: another
    // character (a break's mark, a direction control's brackets, another
    // script) may come from a fallback font whose line is higher, so such a
    // name is laid out.
    for (const QChar c : shown) {
        const char16_t code = c.unicode();
        // Control characters and everything from U+0250 up count as unmeasurable: "ü" (U+00FC) is
        // measured, "Ж" (U+0416) gives infinity. Characters outside the basic plane are stored as
        // surrogates, which lie above the limit too.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code >= 0x250)
            return std::numeric_limits<qreal>::infinity();
    }
    return QFontMetricsF(nameFont(isSelected)).horizontalAdvance(shown);
}

QRectF ThemeCard::nameRect(const QString& name, bool isSelected, int width)
{
    const QFontMetricsF metrics(nameFont(isSelected));
    const qreal available = nameRoom(width);
    // The height of 10000 is just room to wrap into; the result is as high as the lines need. An
    // empty name has no text height, so the maximum below still gives it one line. The returned
    // width is the wrapping width, not the text's own, because paintEvent wraps inside this same
    // rectangle.
    const QRectF text = metrics.boundingRect(QRectF(0, 0, available, 10000), Qt::TextWordWrap, shownName(name));
    return {0, qreal(miniatureHeight + spacing), available, std::max(text.height(), metrics.height())};
}

int ThemeCard::heightFor(const QString& name, bool isSelected, int width)
{
    return int(std::ceil(nameRect(name, isSelected, width).bottom()));
}

int ThemeCard::heightForWidth(int width) const
{
    return heightFor(m_theme.name, m_isSelected, width);
}

QSize ThemeCard::sizeHint() const
{
    return {160, heightForWidth(160)};
}

QSize ThemeCard::minimumSizeHint() const
{
    // The sidebar plus the content pane's two insets: 52 + 16 = 68, which leaves the miniature's
    // rows no width.
    return {sidebarWidth + 2 * paneInset, heightForWidth(sidebarWidth + 2 * paneInset)};
}

void ThemeCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF miniature(0, 0, width(), miniatureHeight);
    painter.save();
    // The clip rounds the corners of the square pane fills. It is undone by restore before the
    // frame and the name are drawn, as the name lies outside it.
    painter.setClipPath(ControlStyle::continuousRect(miniature, miniatureRadius));
    // The sidebar pane: four bars at the top of a column centred in its 52 points.
    const QRectF sidebar(0, 0, sidebarWidth, miniatureHeight);
    painter.fillRect(sidebar, previewColor(ColorToken::sidebar));
    constexpr qreal bars[] = {22, 30, 26, 32};
    // The column is as wide as the longest bar plus its insets, 32 + 16 = 48. Centred in 52 it
    // starts at 2, so the bars start at 10 and the longest ends at 42. A longer bar needs the 32
    // here changed as well.
    const qreal columnLeft = (sidebarWidth - (32 + 2 * paneInset)) / 2.0 + paneInset;
    const QColor tertiary = previewColor(ColorToken::textTertiary);
    const QColor secondary = previewColor(ColorToken::textSecondary);
    for (int index = 0; index < 4; ++index)
        drawThemeCardBar(painter, columnLeft, paneInset + index * (barHeight + itemSpacing), bars[index],
                         index == 0 ? tertiary : secondary);
    // The content pane: a title bar over three rows, the middle one selected.
    const QRectF content(sidebarWidth, 0, width() - sidebarWidth, miniatureHeight);
    painter.fillRect(content, previewColor(ColorToken::background));
    const QColor text = previewColor(ColorToken::text);
    const qreal left = content.left() + paneInset;
    const qreal rowWidth = std::max<qreal>(0, content.width() - 2 * paneInset);
    drawThemeCardBar(painter, left, paneInset, 46, text);
    // The title bar ends at 12, so the rows start at 17, 34 and 51, and the last ends at 63 of the
    // 84 points.
    qreal top = paneInset + barHeight + itemSpacing;
    drawThemeCardRow(painter, QRectF(left, top, rowWidth, rowHeight), secondary, std::nullopt, std::nullopt);
    top += rowHeight + itemSpacing;
    drawThemeCardRow(painter, QRectF(left, top, rowWidth, rowHeight), text, previewColor(ColorToken::selection),
                     previewColor(ColorToken::accent));
    top += rowHeight + itemSpacing;
    drawThemeCardRow(painter, QRectF(left, top, rowWidth, rowHeight), secondary, std::nullopt, std::nullopt);
    painter.restore();
    // Stroked after the panes so that their fills don't cover it.
    ControlStyle::strokeInside(painter, miniature, miniatureRadius, borderColor(), borderWidth());

    // The name, and the check mark of the chosen theme.
    const QRectF name = nameRect(m_theme.name, m_isSelected, width());
    painter.setFont(nameFont(m_isSelected));
    painter.setPen(m_isSelected ? QColor(Theme::text) : QColor(Theme::textSecondary));
    painter.drawText(name, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shownName(m_theme.name));
    if (m_isSelected) {
        const qreal side = ControlStyle::symbolSide(ControlStyle::themeFontSize());
        const QFontMetricsF metrics(nameFont(m_isSelected));
        // Centred on the name's first line, also when the name wraps, and flush with the card's
        // trailing edge.
        ControlStyle::drawSymbol(painter, QStringLiteral("checkmark.circle.fill"),
                                 QPointF(width() - side / 2, name.top() + metrics.height() / 2),
                                 ControlStyle::themeFontSize(), Theme::accent);
    }
}
