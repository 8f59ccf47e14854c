#pragma once

#include "views/panels/ToolCard.h"

class BiggestList;
struct PanelRequest;
class QHBoxLayout;
class QStackedWidget;
class ReviewText;
class SpacePanel;
class TreemapView;

// The Space Used panel over a window: a card as large as the window less 40
// points on every side (at least 600 × 400) that measures a folder tree, with
// a spinner and the running count meanwhile, then shows one level as a
// treemap beside the list of its biggest items, under a header of
// breadcrumbs from the measured folder and the level's size. Escape, the
// close button and the dimmed backdrop close it; Backspace goes up a level.
class SpacePanelView : public ToolCard {
    Q_OBJECT
public:
    static constexpr int listWidth = 320;
    static constexpr int margin = 40;

    SpacePanelView(WindowState& window, QString folder, WindowFocus& focus, QWidget* parent = nullptr);
    // Its row's view in the panel catalog (the factory the program installs).
    static QWidget* create(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent);

    SpacePanel& panel() const { return *m_panel; }
    TreemapView* treemap() const { return m_treemap; }
    BiggestList* list() const { return m_list; }
    // The crumbs' titles, top first.
    QStringList crumbs() const;
    // Clicks the crumb at `index`.
    void clickCrumb(int index);
    QString sizeText() const;
    QString measuringText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow();

    SpacePanel* m_panel;
    QWidget* m_crumbs = nullptr;
    QHBoxLayout* m_crumbRow = nullptr;
    ReviewText* m_size = nullptr;
    QStackedWidget* m_content = nullptr;
    ReviewText* m_measuring = nullptr;
    TreemapView* m_treemap = nullptr;
    BiggestList* m_list = nullptr;
};
