#pragma once

#include "services/themes/ResolvedTheme.h"
#include "services/themes/Theme.h"
#include "views/controls/buttons/HoverButton.h"

#include <functional>

// One cell of the Appearance page's theme grid: a miniature window drawn in
// one palette (light or dark) of a theme — a sidebar strip with four bars, a
// content area with a title bar and three rows, the middle one selected —
// and the theme's name under it. The miniature takes its colours from the
// previewed palette alone (a colour the palette lacks is opaque magenta);
// the frame, the name and the check mark of the chosen theme use the live
// theme colours. A click anywhere runs `action`; the card shows a choice only
// once the page passes it back.
class ThemeCard : public HoverButton {
    Q_OBJECT
public:
    static constexpr int spacing = 8;
    static constexpr int miniatureHeight = 84;
    static constexpr qreal miniatureRadius = 8;
    static constexpr int sidebarWidth = 52;
    static constexpr int paneInset = 8;
    static constexpr int itemSpacing = 5;
    static constexpr int barHeight = 4;
    static constexpr int rowHeight = 12;
    static constexpr int nameSpacing = 6;

    ThemeCard(ResolvedTheme theme, bool isDark, bool isSelected, std::function<void()> action, QWidget* parent = nullptr);

    const ResolvedTheme& theme() const { return m_theme; }
    void setTheme(ResolvedTheme theme);
    bool isDark() const { return m_isDark; }
    void setDark(bool dark);
    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);
    // What a click runs.
    void setAction(std::function<void()> action) { m_action = std::move(action); }

    // The height of a card `width` wide showing `name` (chosen or not).
    static int heightFor(const QString& name, bool isSelected, int width);
    // For the heights of many cards: the room a card `width` wide gives its
    // name's lines, and the width of a name on one line (infinite when it
    // holds a character other than a Latin letter, digit, space or sign,
    // which may come from a fallback font of another line height). A name
    // whose width is less than its room by a point or more takes one line:
    // its card is as high as one of an empty name, with no need to lay the
    // name out.
    static qreal nameRoom(int width);
    static qreal nameAdvance(const QString& name, bool isSelected);
    // A theme's name as its card writes it: through the rule of every name
    // (`NameText::singleLine`), so a break or a direction control in a
    // theme file's name shows as its mark and wraps nothing of its own.
    static QString shownName(const QString& name);

    // The palette the miniature shows.
    const Palette& previewed() const { return m_isDark ? m_theme.dark : m_theme.light; }
    // A colour of the previewed palette, opaque magenta when it lacks the token.
    QColor previewColor(ColorToken token) const;
    // The miniature's frame: the accent (2 wide) when selected, the strong
    // border while hovered, else the border (1 wide).
    ThemeColor borderColor() const;
    qreal borderWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QFont nameFont(bool isSelected);
    static QRectF nameRect(const QString& name, bool isSelected, int width);

    ResolvedTheme m_theme;
    bool m_isDark;
    bool m_isSelected;
    std::function<void()> m_action;
};
