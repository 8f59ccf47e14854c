#pragma once

#include "records/DocumentMode.h"
#include "records/FileItem.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>

class FileIcon;
class GhostButton;
class MentionedIn;
class ModeSwitch;
struct PanelRequest;
class PreviewContent;
class PropertiesSection;
class QLabel;
class QVBoxLayout;
class WindowFocus;
class WindowState;

// The window's preview panel: a 48-point header with the previewed item's
// icon, name and facts, the mode switch for text documents and the buttons
// Open in Default App, Expand and Close; below a rule, the item's previewer,
// shown anew whenever the previewed url changes. It follows the active pane's
// cursor and selection in every layout; it reads nothing from disk itself.
class PreviewPanel : public QWidget {
    Q_OBJECT
public:
    // When the previewed item changes, the window is drawn again once the new
    // previewer shows its first view (a grid its first rows), rather than
    // first with a spinner and then with the view, unless that takes longer
    // than this: the window keeps its last picture meanwhile. One frame at
    // most: the file list, in the same window, never shows its cursor later.
    static constexpr int firstViewWait = 16; // ms

    explicit PreviewPanel(WindowState& window, QWidget* parent = nullptr);
    // Its row's view in the panel catalog (the factory the program installs).
    static QWidget* create(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent);
    ~PreviewPanel() override;

    // The caption under the name: kind, size (when there is one), date, joined by " · ".
    // `kind`, when given, stands for the item's own (what its previewer found in the file).
    static QString meta(const FileItem& item, const QString& kind = {});
    // Makes `mode` the window's document mode (notifying only on a change)
    // and records which file's editor takes the focus (none in preview mode).
    void setMode(DocumentMode mode);
    // The modes the header offers for an item (fewer than two: no switch).
    // Only the modes whose views exist are offered: Edit and Split come
    // with the note editor.
    static QList<DocumentMode> modes(const FileItem& item);

    // The item shown now, and its previewer.
    const std::optional<FileItem>& shownItem() const { return m_item; }
    PreviewContent* content() const { return m_content; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* captionLabel() const { return m_caption; }
    // The whole caption, which the label may show cut short.
    QString caption() const;
    ModeSwitch* modeSwitch() const { return m_modeSwitch; }
    GhostButton* openButton() const { return m_open; }
    // The note's export menu ("Export as PDF", "Export as HTML").
    GhostButton* exportButton() const { return m_export; }
    GhostButton* expandButton() const { return m_expand; }
    GhostButton* closeButton() const { return m_close; }
    GhostButton* addPropertyButton() const { return m_addProperty; }
    PropertiesSection* properties() const { return m_properties; }
    MentionedIn* footer() const { return m_footer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void watchActiveTab();
    void watchActivePane();
    void refresh();
    void refreshHeader();
    void showExportMenu();
    void elideNames();
    // Gives the mode region its width in the header's room.
    void fitModeRegion();
    // Holds the panel's painting until the new previewer shows its first view or firstViewWait passes.
    void holdPaint();
    void releasePaint();
    // Takes `widget` out of the body and hides it; it goes once the window
    // has drawn the next item (its deletion would hold that drawing back).
    void retire(QWidget* widget);
    void deleteRetired();
    // Makes the properties section and the footer of the shown item, where missing.
    void addSections();

    WindowState& m_window;
    std::optional<FileItem> m_item;
    QList<QMetaObject::Connection> m_tabWatch;
    QList<QMetaObject::Connection> m_paneWatch;

    FileIcon* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_caption = nullptr;
    QWidget* m_header = nullptr;
    QWidget* m_modeRegion = nullptr; // the mode switch and the export menu
    ModeSwitch* m_modeSwitch = nullptr;
    GhostButton* m_open = nullptr;
    GhostButton* m_export = nullptr;
    GhostButton* m_expand = nullptr;
    GhostButton* m_close = nullptr;
    GhostButton* m_addProperty = nullptr;
    // Open while the add-property form of the item's properties is shown; kept across items.
    bool m_isAddingProperty = false;
    PropertiesSection* m_properties = nullptr; // made after the content, for the same item
    QVBoxLayout* m_body = nullptr;
    QPointer<QWidget> m_empty;
    // The previewer while an item is shown; it moves on to each next item, keeping
    // the last note's page (a new web view costs tens of milliseconds) and grid.
    PreviewContent* m_content = nullptr;
    MentionedIn* m_footer = nullptr;     // made after the content, for the same item
    // The hold on the window's drawing (see firstViewWait).
    QTimer m_paintHold;
    QMetaObject::Connection m_viewShown;
    QPointer<QWidget> m_heldWindow;
    bool m_heldRequest = false;
    QList<QPointer<QWidget>> m_retired; // see retire()
};
