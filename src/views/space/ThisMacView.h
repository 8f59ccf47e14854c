#pragma once

#include "platform/mounts/SpaceReads.h"
#include "services/space/Drive.h"

#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <memory>
#include <optional>

class DriveCard;
class PaneState;
class QGridLayout;
class QVBoxLayout;
class SpaceBreakdownView;
class WindowState;

// The "This Computer" page a pane shows for its drives listing: the
// computer's name and system, a card per mounted drive (read again each time
// the page is shown and whenever a volume comes or goes), and for the root
// file system the breakdown of what uses its space.
class ThisMacView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int columnLimit = 1000;
    static constexpr int cardMinimum = 250;
    static constexpr int cardGap = 12;

    ThisMacView(WindowState& window, std::shared_ptr<PaneState> pane, QWidget* parent = nullptr);

    const QList<Drive>& drives() const { return m_drives; }
    QList<DriveCard*> cards() const;
    // The breakdown section; null without a root file system among the drives.
    SpaceBreakdownView* breakdown() const { return m_breakdown; }
    QString title() const;
    // The cards standing side by side at a column width.
    static int columnsFor(int width);
    // Reads the drives again.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutCards();
    // Reads the space of network drives in the background (a share that does
    // not answer must not hold up the window), then shows it on their cards.
    void readNetworkSpace();
    void showSpace(const QString& url, std::optional<qint64> available, std::optional<qint64> total);

    QPointer<WindowState> m_window;
    std::shared_ptr<PaneState> m_pane;
    QList<Drive> m_drives;
    QWidget* m_column = nullptr;
    QWidget* m_grid = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    QHash<QString, DriveCard*> m_cards;
    SpaceReads m_spaceReads{this, [this](const QString& url, std::optional<qint64> available,
                                         std::optional<qint64> total) { showSpace(url, available, total); }};
    QWidget* m_breakdownSection = nullptr;
    QVBoxLayout* m_breakdownColumn = nullptr;
    QWidget* m_breakdownLabel = nullptr;
    SpaceBreakdownView* m_breakdown = nullptr;
    int m_columns = 0;
};
