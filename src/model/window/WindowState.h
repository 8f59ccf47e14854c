#pragma once

#include "model/pane/PaneState.h"
#include "model/panels/PanelRequest.h"
#include "model/window/TabState.h"
#include "platform/settings/Setting.h"
#include "records/BatchRename.h"
#include "records/CustomizeTab.h"
#include "records/DocumentMode.h"
#include "records/FileItem.h"
#include "records/FocusTarget.h"
#include "records/PaneEdge.h"
#include "records/ReviewStart.h"
#include "records/Session.h"
#include "records/TransferMode.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <memory>
#include <optional>

class QEvent;
class ItemOpener;
class PaletteState;
class PreviewFind;
class TerminalSession;
struct NoteTask;
class TaskOwner;
class UndoManager;
struct DialogRequest;
namespace ImageConverter {
struct Format;
struct Resize;
} // namespace ImageConverter
namespace NoteExport {
enum class Format;
} // namespace NoteExport

// The observable model of one browser window: its tabs, which one is
// selected and the folders of recently closed tabs; the sidebar and preview
// flags; the one panel or sheet it shows (a request of the panel catalog),
// the in-window dialog and the palette; and the focus bookkeeping. Every observed field notifies
// only when its value changes, except `tabs`, which notifies on every write.
// Main thread only.
class WindowState : public QObject {
    Q_OBJECT
public:
    using Tab = std::shared_ptr<TabState>;
    using URLs = QList<QString>;

    // A window with one tab on `url`.
    explicit WindowState(const QString& url, QObject* parent = nullptr);
    ~WindowState() override;

    static const QString showSidebarKey;

    // The window's declared settings, shared by every window. Each window takes
    // "showSidebar" when it is made and stores it from `setShowSidebar`;
    // `PanelSizes` keeps the panel sizes.
    struct Stored {
        Setting<bool> showSidebar;      // showSidebarKey (on)
        Setting<double> previewWidth;   // "previewWidth" (460)
        Setting<double> terminalHeight; // "terminalHeight" (260)
    };
    static Stored& stored();
    static QList<SettingBase*> settings();

    // Tabs
    const QList<Tab>& tabs() const { return m_tabs; }
    void setTabs(const QList<Tab>& tabs);
    QUuid selectedTabID() const { return m_selectedTabID; }
    void setSelectedTabID(const QUuid& id);
    // The folders of closed tabs, the most recent last.
    const URLs& closedTabURLs() const { return m_closedTabURLs; }

    // The selected tab, else the first.
    Tab activeTab() const;
    // A new tab on `at` (absent: the active pane's folder) right after the selected tab, selected.
    void newTab(const std::optional<QString>& at = std::nullopt);
    // Closes a tab (absent: the selected one); closing the only tab closes this window.
    void closeTab(const std::optional<QUuid>& id = std::nullopt);
    void reopenClosedTab();
    // Selects the tab `offset` places away, wrapping around.
    void selectTab(int offset);
    void moveTab(const QUuid& dragged, const QUuid& target);

    // Drops
    // Opens dropped items in a new pane split off `beside` at `edge` in the active tab.
    void openDropped(const QList<QString>& urls, const PaneState& beside, PaneEdge edge);
    // Copies or moves dropped items into the folder `into`, selecting them in `pane` when it still shows it.
    void drop(const QList<QString>& urls, const QString& into, PaneState& pane);

    // Volumes
    // Sends the window's panes on the volume at `url` home, then ejects the volume and tells the outcome.
    void eject(const QString& url);
    // Opens the first selected folder, else the active pane's folder, in the chosen terminal application.
    void openInTerminal();

    // Terminals of the active tab
    // Shows or hides the terminal panel; starts a session when there is none to show.
    void toggleTerminal();
    // Starts a session in the active pane's folder, shows it and focuses it.
    void newTerminal();
    // Ends a session of the active tab without running its exit action.
    void closeTerminal(TerminalSession& session);
    // On a later turn: focuses the view of the active tab's selected session, when it is in a window.
    void focusTerminal();

    // Preview and sidebar
    bool showPreview() const { return m_showPreview; }
    void setShowPreview(bool show);
    bool previewExpanded() const { return m_previewExpanded; }
    void setPreviewExpanded(bool expanded);
    bool showSidebar() const { return m_showSidebar; }
    // Also stores the flag under "showSidebar", on every call.
    void setShowSidebar(bool show);
    DocumentMode documentMode() const { return m_documentMode; }
    void setDocumentMode(DocumentMode mode);

    // One-shot request for the preview's editor (not observed).
    std::optional<QString> focusEditorFor;
    std::optional<int> editorLine;

    // Panels and sheets
    // The panel or sheet of the panel catalog that the window shows (none:
    // only the panes). One at a time: opening one replaces the one shown.
    const std::optional<PanelRequest>& panel() const { return m_panel; }
    // Notifies `panelChanged` only when the request changes.
    void setPanel(const std::optional<PanelRequest>& request);
    // Closes the panel `id` when it is the one shown.
    void closePanel(const QString& id);

    // The panels under the names the window's users know: each reads the
    // slot and opens (a value, true) or closes (none, false) its panel.
    std::optional<CustomizeTab> customizing() const;
    void setCustomizing(const std::optional<CustomizeTab>& tab);
    std::optional<URLs> infoFor() const;
    void setInfoFor(const std::optional<URLs>& urls);
    std::optional<URLs> batchRenaming() const;
    void setBatchRenaming(const std::optional<URLs>& urls);
    bool isConnecting() const;
    void setIsConnecting(bool connecting);
    std::optional<QString> reviewing() const;
    void setReviewing(const std::optional<QString>& root);
    // Whether the review panel's view is installed: until then opening the
    // panel shows nothing, so the commands that open it are left out.
    static bool canReview();
    std::optional<QString> cleaningUp() const;
    void setCleaningUp(const std::optional<QString>& folder);
    std::optional<QString> showingSpace() const;
    void setShowingSpace(const std::optional<QString>& folder);
    std::optional<QString> findingDuplicates() const;
    void setFindingDuplicates(const std::optional<QString>& folder);
    std::optional<QString> findingInFiles() const;
    void setFindingInFiles(const std::optional<QString>& folder);
    std::optional<URLs> comparing() const;
    void setComparing(const std::optional<URLs>& pair);
    // The two items the selection offers for comparing, left item first; none when it offers no pair.
    std::optional<URLs> comparisonCandidates() const;
    // The two urls ordered by their panes' places in the active tab's flat order.
    URLs leftFirst(const std::pair<const PaneState*, QString>& a, const std::pair<const PaneState*, QString>& b) const;
    bool isWelcoming() const;
    void setIsWelcoming(bool welcoming);

    // Where panels open, kept apart from the slot because they are set
    // before the panel opens and outlive it.
    // The guide article the settings sheet's learn page opens on (none: its list).
    const std::optional<QString>& learnArticle() const { return m_learnArticle; }
    void setLearnArticle(const std::optional<QString>& article);
    // How the review panel opens next; the panel sets it back to `changes` once applied.
    const ReviewStart& reviewStart() const { return m_reviewStart; }
    void setReviewStart(const ReviewStart& start);
    // The folder pair a file comparison returns to when it closes; opens no panel itself.
    const std::optional<URLs>& comparingFolders() const { return m_comparingFolders; }
    void setComparingFolders(const std::optional<URLs>& pair);

    // The in-window dialog being shown (null: none); set and cleared by `Dialogs`.
    const std::shared_ptr<DialogRequest>& dialog() const { return m_dialog; }
    void setDialog(const std::shared_ptr<DialogRequest>& request);

    // The window's command palette, kept for the window's life.
    PaletteState& palette() const { return *m_palette; }
    // Whether that palette is open (`isPaletteOpenChanged` follows it).
    bool isPaletteOpen() const;
    // The window's find in the rendered note of its preview, kept for the window's life.
    PreviewFind& previewFind() const { return *m_previewFind; }

    // Whether a dialog, the palette, a sheet or a tool panel covers the panes.
    bool isOverlayOpen() const;
    // Whether the panes are hidden from the user: a dialog, a sheet or a tool
    // panel lies over them (the palette leaves them in sight). Then nothing
    // acts on the panes: commands wait unless they run over panels
    // (`AppCommand::overPanels`), and the early shortcuts do nothing.
    bool hidesPanes() const;

    // Focus
    // Each change asks the active pane's file list to take keyboard focus.
    int listFocusRequest() const { return m_listFocusRequest; }
    void setListFocusRequest(int request);
    bool isTyping() const { return m_isTyping; }
    void setIsTyping(bool typing);
    // (Re)starts keeping `isTyping` current from the focus widget of
    // `nsWindow`: typing while it is a text input (QLineEdit, QTextEdit,
    // QPlainTextEdit) or a terminal view (`WindowInput::isTextInput`).
    // Delivers the current value at once.
    void watchFirstResponder();
    // What the window's views last reported as focused (not observed).
    std::optional<FocusTarget> focusedTarget;

    // The window's undo manager and its platform window (the top-level
    // widget), set by the main window; weak.
    QPointer<UndoManager> undoManager;
    QPointer<QObject> nsWindow;

    // The owner of the work the window's actions start: the work runs to its
    // end, and what follows it (selecting what came out) ends with the window.
    TaskOwner& tasks() const { return *m_tasks; }

    // The item the preview panel shows: the active pane's cursor item when
    // the cursor is on a selected item, else the single selected item.
    std::optional<FileItem> previewedItem() const;

    // Ends the active pane's filter or search and hands focus back to its list.
    void endFilter();

    // The window-level shortcuts (`WindowInput::earlyAction`), offered each key
    // press and extra mouse button press of the application before any view
    // sees it. `eventWindow` is the top-level window the event is for: other
    // windows' events are left alone. True when the event was used (then no
    // view gets it).
    bool handleEarlyEvent(const QEvent& event, const QObject* eventWindow);

    // Actions on the active pane's selection and folder.
    // The url of every selected item, in displayed order.
    URLs selectedURLs() const;
    // The destination of every selected folder (a link to a folder gives the linked folder), in displayed order.
    URLs selectedFolders() const;
    // Copies each selected item beside itself and selects the copies.
    void duplicateSelection();
    // Trashes the selection now and selects the nearest item left (below first, then above).
    void trashSelection();
    // Copies or moves the selection into the folder of the tab's other pane and selects the results there.
    void transferSelectionToOtherPane(TransferMode mode);
    // Takes the file clipboard into the active pane's folder: moves what was cut (or everything with `forceMove`).
    void paste(bool forceMove);
    // Shows `url` selected in the active pane, going to its parent folder when the pane shows another.
    void reveal(const QString& url);
    // Opens every selected folder in a new tab, in order.
    void openSelectionInNewTabs();
    // Shows the task's note selected and opens it in the preview's editor at the task's line.
    void openTask(const NoteTask& task);

    // Put back, tidy up, archives and sidebar pins on the active pane.
    // At least one selected item has an entry in the trash log.
    bool selectionCanBePutBack() const;
    // Moves the selected logged items back to where they were trashed from, with undo and a toast.
    void putBackSelection();
    // Plans sorting the folder's loose files into category folders, asks, and tidies.
    void tidyUp();
    // Zips the selection into one archive beside it and selects the archive.
    void compressSelection();
    // Something is selected and every selected item is an archive.
    bool selectionIsArchives() const;
    // Extracts each selected archive in turn and selects what came out.
    void extractSelection();
    // Pins or unpins each selected folder (or the pane's folder) in the sidebar.
    void toggleSidebarSelection();

    // Image actions on the active pane's selection (`ImageActions`); the new
    // files come up selected in the pane active at the call.
    // Something is selected and every selected item is a picture.
    bool selectionIsImages() const;
    // Something is selected and every selected item is a vector document, or
    // a picture whose image set still lacks a file.
    bool selectionCanMakeImageSets() const;
    // Makes the missing @1x/@2x/@3x files of the qualifying selected items.
    void makeImageSetsFromSelection();
    // Writes a converted or resized copy of each selected picture.
    void convertSelectedImages(std::optional<ImageConverter::Format> to, std::optional<ImageConverter::Resize> resize);
    // Puts the selected pictures on the clipboard, with a toast.
    void copyImagesToPasteboard();
    // Rewrites each selected picture in place without its location
    // (`everything` false) or without all its metadata but the orientation.
    void removeMetadataFromSelection(bool everything);
    // Writes a cut-out PNG of each selected picture.
    void removeBackgroundFromSelection();
    // Something is selected, nothing of it a folder, all of it PDFs or
    // pictures (no SVG), and a single item is a picture.
    bool selectionCanBeCombined() const;
    // Joins every selected item, in order, into one PDF and selects it.
    void combineSelectionIntoPDF();
    // Something is selected and every selected item is a picture or a PDF.
    bool selectionHasText() const;
    // Reads the text in the selected pictures and PDFs and puts it on the
    // clipboard, with a toast ("No text found" when there is none); a
    // failure in a dialog.
    void copyTextFromSelection();

    // Copying the selection to the clipboard as text, with a toast.
    // The selected paths, one per line; with `relative` each below the root of its git repository.
    void copyPaths(bool relative);
    // The text of the first selected file, when it is a small UTF-8 file.
    void copyContentsOfSelection();
    // The first selected file as a "data:" URI, when it is small enough.
    void copyDataURIOfSelection();

    // Creating and renaming in the active pane
    // "untitled folder" (or the next free name), selected and renaming inline.
    void newFolder();
    // An empty "untitled.txt" (or the next free name), selected and renaming inline.
    void newFile();
    // An empty "Untitled.md" (or the next free name), selected and open in the preview's editor.
    void newNote();

    // Notes (`NoteActions`)
    // Today's daily note (made with its folder when missing) selected in the
    // active pane and open in the preview's editor.
    void openTodaysNote();
    // Leaves editing for reading (focus back to the list), or opens the previewed document in the editor.
    void toggleEditing();
    // The preview shows a rendered Markdown note whose page can be exported.
    bool canExportNote() const;
    // Exports the previewed note's page beside it as a PDF or HTML file
    // (undoable, with a toast); a dialog when it fails.
    void exportNote(NoteExport::Format format);
    // One item selected: renames it inline; more: opens the batch-rename panel.
    void beginRename();
    // Ends the inline rename in `pane`, renames the item and selects it under its new name.
    void commitRename(const QString& url, const QString& to, PaneState& pane);
    // Closes the batch-rename panel, applies the plan and selects the renamed items.
    void commitBatchRename(const QList<BatchRename::Entry>& entries);

    // Layout as a saved session, and its replacement by one (on new tabs and
    // panes; the shells of the replaced tabs end; nothing for a session without tabs).
    Session session() const;
    // With `laterTabs` the tabs other than the selected one read their folders
    // only at `readLaterTabs()` (after the window's first paint).
    void restore(const Session& session, bool laterTabs = false);
    void readLaterTabs();

signals:
    void tabsChanged();
    void selectedTabIDChanged();
    void closedTabURLsChanged();
    void showPreviewChanged();
    void previewExpandedChanged();
    void showSidebarChanged();
    void documentModeChanged();
    void panelChanged();
    void learnArticleChanged();
    void reviewStartChanged();
    void comparingFoldersChanged();
    void dialogChanged();
    void isPaletteOpenChanged();
    void listFocusRequestChanged();
    void isTypingChanged();
    // `session()` has a new value: a tab, the selected tab, the preview flag,
    // a tab's grid or active pane, or a pane's folder changed.
    void sessionChanged();

private:
    // Sets the tabs, the selected tab and (when given) the preview flag, then notifies.
    void changeTabs(const QList<Tab>& tabs, const QUuid& selected, std::optional<bool> showPreview = {});
    void setClosedTabURLs(const URLs& urls);
    void requestListFocus();
    // The panel slot read and written under a panel's own name.
    std::optional<URLs> urlsOf(const QString& id) const;
    std::optional<QString> folderOf(const QString& id) const;
    void setPanelOpen(const QString& id, const std::optional<PanelRequest>& request);
    qsizetype selectedIndex() const;
    // Follows every tab, grid and pane folder that `session()` reads; has the opener serve every pane.
    void watchSession();
    void checkSession();

    QList<Tab> m_tabs;
    QUuid m_selectedTabID;
    URLs m_closedTabURLs;
    bool m_showPreview = false;
    bool m_previewExpanded = false;
    bool m_showSidebar = true;
    DocumentMode m_documentMode = DocumentMode::preview;
    std::optional<PanelRequest> m_panel;
    std::optional<QString> m_learnArticle;
    ReviewStart m_reviewStart;
    std::optional<URLs> m_comparingFolders;
    std::shared_ptr<DialogRequest> m_dialog;
    PaletteState* m_palette = nullptr; // a child of the window
    PreviewFind* m_previewFind = nullptr; // a child of the window
    TaskOwner* m_tasks = nullptr;      // a child of the window
    ItemOpener* m_opener = nullptr;    // a child of the window: opens what its panes ask to open
    std::unique_ptr<PaneState::LoadHold> m_laterTabs; // the restored tabs that read their folders after the first paint
    int m_listFocusRequest = 0;
    bool m_isTyping = false;

    QMetaObject::Connection m_responderObservation;
    QList<QMetaObject::Connection> m_sessionWatch;
    Session m_lastSession;
};
