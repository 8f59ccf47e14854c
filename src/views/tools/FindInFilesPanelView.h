#pragma once

#include "views/panels/ToolCard.h"

#include <QList>

class FindInFilesPanel;
struct PanelRequest;
class QLineEdit;
class ReviewText;
class ToolRowList;

// The Find in Files panel over a window: a 780-wide card 70 points below
// the window's top with the query field (and its regular-expression and
// match-case toggles), the matching lines grouped under their files, and a
// footer of key hints and the counts. Return opens the highlighted match in
// the chosen editor at its line, Alt+Return shows it in the window with the
// preview's editor there, the arrows move the highlight, Escape closes. Its
// state (`FindInFilesPanel`) is made anew at every opening.
class FindInFilesPanelView : public ToolCard {
    Q_OBJECT
public:
    static constexpr int headerRowHeight = 31;
    static constexpr int matchRowHeight = 26;
    static constexpr int listHeight = 440;

    FindInFilesPanelView(WindowState& window, QString folder, WindowFocus& focus, QWidget* parent = nullptr);
    // Its row's view in the panel catalog (the factory the program installs).
    static QWidget* create(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent);

    FindInFilesPanel& panel() const { return *m_panel; }
    QLineEdit* field() const { return m_field; }
    ToolRowList* list() const { return m_list; }
    QWidget* regexToggle() const { return m_regex; }
    QWidget* caseToggle() const { return m_case; }
    QString summary() const;

    // One line of the list: a file's header (match −1) or one of its matches.
    struct Line {
        int file = 0;
        int match = -1;
    };
    const QList<Line>& lines() const { return m_lines; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followResults();
    void followHighlight();
    void paintLine(QPainter& painter, const QRect& rect, int index) const;
    int lineOfMatch(int flatIndex) const;

    FindInFilesPanel* m_panel;
    QLineEdit* m_field = nullptr;
    QWidget* m_spinner = nullptr;
    QWidget* m_regex = nullptr;
    QWidget* m_case = nullptr;
    ToolRowList* m_list = nullptr;
    ReviewText* m_summary = nullptr;
    QList<Line> m_lines;
};
