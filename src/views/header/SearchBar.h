#pragma once

#include "records/SearchQuery.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>
#include <memory>

class ChipMenuButton;
class GhostButton;
class PaneState;
class WindowState;

// The filter and search text field of the search bar: borderless, on the
// hover colour, outlined in the accent colour while it has the keyboard.
// Return opens the first item, Down moves to the list, Escape ends the filter.
class SearchField : public QLineEdit {
    Q_OBJECT
public:
    SearchField(WindowState& window, std::shared_ptr<PaneState> pane, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    WindowState& m_window;
    std::shared_ptr<PaneState> m_pane;
};

// Saves the search listing's query to the sidebar: "bookmark" while unsaved,
// "bookmark.fill" and disabled once the sidebar holds a matching search.
class SaveSearchButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SaveSearchButton(SearchQuery query, QWidget* parent = nullptr);

    const SearchQuery& query() const { return m_query; }
    bool isSaved() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    SearchQuery m_query;
};

// The second row of a pane header while it filters or searches: the text
// field, the scope switch ("This folder", "In FOLDER", "This Computer"), the kind
// and time chips in a search scope, the save button while a search listing
// shows, and the close button. It only writes the pane's fields; the pane
// decides when to filter or search.
class SearchBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 38;
    static constexpr int fieldHeight = 26;
    static constexpr int fieldMinimumWidth = 100;
    static constexpr int fieldMaximumWidth = 260;

    SearchBar(WindowState& window, std::shared_ptr<PaneState> pane, QWidget* parent = nullptr);

    // The label of the middle scope: "In " and the folder's name ("/" at the root).
    static QString folderName(const QString& url);
    static QString scopeLabel(SearchQuery::Scope scope, const QString& url);
    static QString scopeHelp(SearchQuery::Scope scope);
    static QString placeholder(SearchQuery::Scope scope);
    static QString fieldSymbol(SearchQuery::Scope scope);

    SearchField* field() const { return m_field; }
    QAbstractButton* scopeButton(SearchQuery::Scope scope) const;
    ChipMenuButton* kindChip() const { return m_kindChip; }
    ChipMenuButton* timeChip() const { return m_timeChip; }
    SaveSearchButton* saveButton() const { return m_save; }
    GhostButton* closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuildScopeParts();
    void followFilter();
    void takeFocus();

    WindowState& m_window;
    std::shared_ptr<PaneState> m_pane;
    QWidget* m_fieldBox = nullptr;
    SearchField* m_field = nullptr;
    QWidget* m_scopes = nullptr;
    QList<QAbstractButton*> m_scopeButtons;
    ChipMenuButton* m_kindChip = nullptr;
    ChipMenuButton* m_timeChip = nullptr;
    SaveSearchButton* m_save = nullptr;
    GhostButton* m_close = nullptr;
    class QHBoxLayout* m_row = nullptr;
};
