#pragma once

#include "views/panels/ToolCard.h"

class ComparePanel;
class GhostButton;
struct PanelRequest;
class QVBoxLayout;
class ReviewText;

// The compare panel over a window: a card 40 points in from the window's
// edges (at least 400 × 300) with the pair's names, the verdict, the image
// mode switch for two pictures and the close button over the content: the
// folder comparison list, the unified diff of two text files, two pictures
// side by side, under a slider or as a difference, or the previews of any
// other two files side by side. The view stays while the window's pair
// changes; its state (`ComparePanel`) with it.
class ComparePanelView : public ToolCard {
    Q_OBJECT
public:
    static constexpr int margin = 40;

    ComparePanelView(WindowState& window, WindowFocus& focus, QWidget* parent = nullptr);
    // Its row's view in the panel catalog (the factory the program installs).
    static QWidget* create(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent);

    ComparePanel& panel() const { return *m_panel; }
    QString titleText() const;
    QString verdictText() const;
    // The content shown now, and the image mode switch (hidden unless two pictures are compared).
    QWidget* content() const { return m_content; }
    QWidget* modeSwitch() const { return m_modeSwitch; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow();
    void show(QWidget* content, const QString& key);

    ComparePanel* m_panel;
    ReviewText* m_title = nullptr;
    ReviewText* m_verdict = nullptr;
    QWidget* m_modeSwitch = nullptr;
    QVBoxLayout* m_host = nullptr;
    QWidget* m_content = nullptr;
    QString m_contentKey;
};
