#pragma once

#include "views/panels/ToolCard.h"

#include "records/FileCategory.h"

#include <QHash>
#include <QList>

class DuplicatesPanel;
class PanelButton;
struct PanelRequest;
class ReviewText;
class ToolRowList;
class TollinButton;

// The Find Duplicates panel over a window: a 760 × 560 card with the size
// choices in its header, the groups of equal files (a heading and one row
// per file: checkbox, icon, path, Keep tag, date, Show in its folder), and a
// footer with the summary, Tick Extra Copies and the trash button (also
// Ctrl+Backspace). Its state (`DuplicatesPanel`) is made anew at every
// opening, which scans once.
class DuplicatesPanelView : public ToolCard {
    Q_OBJECT
public:
    static constexpr int headingHeight = 30;
    static constexpr int fileRowHeight = 30;

    DuplicatesPanelView(WindowState& window, QString folder, WindowFocus& focus, QWidget* parent = nullptr);
    // Its row's view in the panel catalog (the factory the program installs).
    static QWidget* create(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent);

    DuplicatesPanel& panel() const { return *m_panel; }
    ToolRowList* list() const { return m_list; }
    PanelButton* trashButton() const { return m_trash; }
    TollinButton* tickButton() const { return m_tick; }
    QWidget* sizeChoices() const { return m_sizes; }
    QString summary() const;

    // One line of the list: a group's heading (file −1) or one of its files.
    struct Line {
        int group = 0;
        int file = -1;
    };
    const QList<Line>& lines() const { return m_lines; }
    // The Show in its folder button of a file's line in the list (its row's
    // rectangle `rect` in the list's viewport); empty for a heading.
    QRect showButtonRect(int index, const QRect& rect) const;

protected:
    // The Show in its folder button's tooltip, over the button alone.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void paintLine(QPainter& painter, const QRect& rect, int index) const;
    void clickLine(int index, const QPoint& point, const QRect& rect);
    // The category a file's row shows, looked up once per extension.
    FileCategory categoryOf(const QString& url) const;

    QPointer<WindowState> m_window;
    DuplicatesPanel* m_panel;
    ToolRowList* m_list = nullptr;
    QWidget* m_sizes = nullptr;
    ReviewText* m_summary = nullptr;
    TollinButton* m_tick = nullptr;
    PanelButton* m_trash = nullptr;
    QWidget* m_spinner = nullptr;
    QList<Line> m_lines;
    mutable QHash<QString, FileCategory> m_categories;
};
