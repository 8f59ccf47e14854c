#pragma once

#include "views/panels/PanelCard.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class PaletteListModel;
class PaletteState;
struct PanelRequest;
class QHBoxLayout;
class QLineEdit;
class QListView;
class WindowFocus;
class WindowState;

// The command palette over a window: a dimmed backdrop and, 90 points from
// the top, a 640-point card holding the query field, the list of ranked rows
// (at most 400 points tall, then scrolling) and a footer of key hints. It
// draws the window's `PaletteState` and turns keys, clicks and hovers into
// its operations; while the palette is open it keeps the keyboard on its
// field. The overlay stack shows it while the palette is open.
class PaletteView : public PanelCard {
    Q_OBJECT
public:
    static constexpr int cardWidth = 640;
    static constexpr int cardTop = 90;
    static constexpr qreal cardRadius = 12;
    static constexpr int fieldHeight = 52;
    static constexpr int footerHeight = 34;
    static constexpr int maximumListHeight = 400;
    static constexpr int sideInset = 16;
    static constexpr qreal backdropOpacity = 0.18;

    PaletteView(WindowState& window, WindowFocus& focus, QWidget* parent = nullptr);
    // Its row's view in the panel catalog (the factory the program installs).
    static QWidget* create(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent);

    QLineEdit* field() const { return m_field; }
    QListView* list() const { return m_list; }
    PaletteListModel* listModel() const { return m_model; }
    // The footer's hints as "key label" texts, left to right.
    QStringList hintTexts() const;
    // The symbol the query row shows.
    const QString& modeSymbol() const { return m_modeSymbol; }

protected:
    bool isCovering() const override;
    void paintOnCard(QPainter& painter, const QRectF& card) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followQuery();
    void rebuildFooter();
    void layoutCard();
    int cardHeight() const;
    void scrollToHighlight();
    void putCaretAtEnd();
    void watchProjects();
    bool handleKey(class QKeyEvent* event);

    WindowState& m_window;
    PaletteState& m_palette;
    QPointer<WindowFocus> m_focus;
    QWidget* m_symbol = nullptr;
    QString m_modeSymbol;
    QLineEdit* m_field = nullptr;
    QListView* m_list = nullptr;
    PaletteListModel* m_model = nullptr;
    QHBoxLayout* m_footer = nullptr;
    QStringList m_hintTexts;
    QStringList m_projectURLs;
};
