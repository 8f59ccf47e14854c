#pragma once

#include "services/space/Drive.h"

#include <QWidget>

class BreakdownLine;
class PaneState;
class PanelButton;
class QVBoxLayout;
class ReviewText;
class SpaceBreakdown;
class WindowState;

// The lower section of the drives page: what uses the root file system's
// space. Before the first measurement an invitation with "Show What's Using
// Space"; then one line per measured folder (largest first, a spinner while
// it is measured), a line for everything else, and a footer with the age of
// the measurement, "Measure Again" and shortcuts to the Space Used, Find
// Duplicates and Clean Up Build Folders panels on the home folder.
class SpaceBreakdownView : public QWidget {
    Q_OBJECT
public:
    SpaceBreakdownView(WindowState& window, PaneState& pane, const Drive& startup, QWidget* parent = nullptr);

    SpaceBreakdown& breakdown() const { return *m_breakdown; }
    QList<BreakdownLine*> lines() const;
    PanelButton* button(const QString& title) const;
    QString statusText() const;
    bool showsInvitation() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void follow();

    SpaceBreakdown* m_breakdown;
    QWidget* m_invitation = nullptr;
    QWidget* m_lines = nullptr;
    QVBoxLayout* m_lineColumn = nullptr;
    QWidget* m_footer = nullptr;
    ReviewText* m_status = nullptr;
    PanelButton* m_again = nullptr;
};
