#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class BranchChip;
class NewMenu;
class PaneCloseButton;
class PaneState;
class SearchBar;
class ViewModePicker;
class WindowState;

// The bar at the top of a pane. Its 36-point row holds the title area (the
// listing's title, the typed path field or the breadcrumbs), a one-line
// summary of counts and selection, a spinner while the pane loads, the
// branch chip, the New menu, the view-mode picker and, in a split tab, the
// close button; under it the search bar while the pane filters or searches,
// and the note of a listing. A 2-point accent bar marks the active pane of a
// split tab.
class PaneHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 36;
    static constexpr int leadingPadding = 12;
    static constexpr int trailingPadding = 14;
    static constexpr int spacing = 8;
    static constexpr int markerHeight = 2;
    // The width the path field keeps before the summary gives up its own.
    static constexpr int pathFieldWidth = 160;

    enum class TitleKind { listing, path, breadcrumbs };

    PaneHeader(WindowState& window, std::shared_ptr<PaneState> pane, bool isActive, std::function<void()> onClose,
               QWidget* parent = nullptr);
    ~PaneHeader() override;

    bool isActive() const { return m_isActive; }
    void setIsActive(bool active);
    bool canClose() const { return bool(m_onClose); }
    void setOnClose(std::function<void()> onClose);

    // Whether the pane filters or searches: the search bar shows.
    bool isSearching() const;
    TitleKind titleKind() const;

    QWidget* titleArea() const { return m_title; }
    QString summaryText() const;
    QWidget* summaryLabel() const { return m_summary; }
    QWidget* spinner() const { return m_spinner; }
    BranchChip* branchChip() const;
    NewMenu* newMenu() const { return m_newMenu; }
    ViewModePicker* viewModePicker() const { return m_picker; }
    PaneCloseButton* closeButton() const { return m_close; }
    SearchBar* searchBar() const;
    QWidget* noteRow() const { return m_note; }
    // The close button's place in the header (empty when the pane cannot be closed).
    QRect closeRect() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void refreshTitle();
    void refreshSummary();
    void refreshChip();
    void refreshRows();
    void layoutRow();

    WindowState& m_window;
    std::shared_ptr<PaneState> m_pane;
    bool m_isActive;
    std::function<void()> m_onClose;

    QWidget* m_row = nullptr;
    QPointer<QWidget> m_title;
    TitleKind m_titleKind = TitleKind::breadcrumbs;
    QWidget* m_summary = nullptr;
    QWidget* m_spinner = nullptr;
    QPointer<BranchChip> m_chip;
    NewMenu* m_newMenu = nullptr;
    ViewModePicker* m_picker = nullptr;
    PaneCloseButton* m_close = nullptr;
    QPointer<SearchBar> m_searchBar;
    QPointer<QWidget> m_note;
    class QVBoxLayout* m_stack = nullptr;
};
