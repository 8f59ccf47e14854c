#pragma once

#include "records/BatchRename.h"
#include "support/concurrency/Async.h"
#include "views/panels/PanelCard.h"

#include <QStringList>
#include <optional>

class BatchRenamePreview;
class GhostButton;
class PanelButton;
struct PanelRequest;
class QLabel;
class QLineEdit;
class BatchRenameField;
class BatchRenameSegments;
class BatchRenameStepper;
class TollinCheckbox;

// The batch-rename sheet over a window's content: a panel card 560 wide: a header (count and close button), the mode picker (Replace
// Text, Add Text, Number), the inputs of the chosen mode, a preview of every
// item's old and new name with its problem, and a footer with the counts and
// the Cancel and Rename buttons. The settings (`rename`) live only as long as
// the sheet. Every change of a setting plans the batch again off the main
// thread (the newest plan wins); Rename plans afresh on the main thread and
// renames only when some name changes and no entry has a problem. Escape, the
// close button, Cancel and a click on the dimmed layer close it.
class BatchRenamePanel : public PanelCard {
    Q_OBJECT
public:
    static constexpr int cardWidth = 560;
    static constexpr qreal cardRadius = 14;
    static constexpr qreal dimOpacity = 0.22;
    static constexpr int focusDelayMs = 50;
    static constexpr qint64 stepperMinimum = 0;
    static constexpr qint64 stepperMaximum = 99999;

    // Problem texts and new names that have a problem.
    static QColor problemColor();

    BatchRenamePanel(WindowState& window, QStringList urls, WindowFocus& focus, QWidget* parent = nullptr);
    // Its row's view in the panel catalog (the factory the program installs).
    static QWidget* create(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent);

    const QStringList& urls() const { return m_urls; }
    const BatchRename& rename() const { return m_rename; }
    // Changes the settings (as the inputs do) and plans again.
    void setRename(const BatchRename& rename);

    // The plan shown: the newest finished plan of the current settings or of
    // earlier ones while `isPlanning`.
    const QList<BatchRename::Entry>& entries() const { return m_entries; }
    bool isPlanning() const { return m_isPlanning; }
    qsizetype changedCount() const { return m_changedCount; }
    qsizetype problemCount() const { return m_problemCount; }

    // What the sheet shows.
    QString titleText() const;
    QString statusText() const;
    QString renameButtonTitle() const;
    bool canRename() const;
    bool showsRegexError() const;
    // Which field of the mode has the keyboard: 0 the first, 1 the second; none otherwise.
    std::optional<int> focusedField() const;

    // The status line for these counts of a sheet of `total` items.
    static QString statusText(qsizetype changed, qsizetype problems, qsizetype total);

    // Clears the window's `batchRenaming` and hands the keyboard back to the file list.
    void close();
    // Plans afresh and, when some name changes and no entry has a problem,
    // hands the plan to the window, which closes the sheet and renames.
    void commit();

    using PanelCard::cardRect;
    BatchRenamePreview* preview() const { return m_preview; }
    PanelButton* renameButton() const { return m_renameButton; }
    PanelButton* cancelButton() const { return m_cancelButton; }

signals:
    // A plan arrived and is shown.
    void planned();

protected:
    // Return and Enter come before the window's shortcuts, as Escape does.
    bool takesShortcut(const QKeyEvent* event) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildHeader();
    QWidget* buildSettings();
    QWidget* buildFooter();
    void replan();
    // Shows `entries` from now on, counting them (a plan made on the main thread).
    void takeEntries(QList<BatchRename::Entry> entries);
    void showPlan();
    void showSettings();
    void restyle();
    void focusFirstField();
    void takeStartNumber();
    QList<BatchRenameField*> modeFields() const;

    QStringList m_urls;
    BatchRename m_rename;
    QList<BatchRename::Entry> m_entries;
    qsizetype m_changedCount = 0;
    qsizetype m_problemCount = 0;
    bool m_isPlanning = false;
    Async::Generation m_planning;

    QLabel* m_title = nullptr;
    BatchRenameSegments* m_modes = nullptr;
    QWidget* m_replaceRows = nullptr;
    QWidget* m_addRow = nullptr;
    QWidget* m_numberRow = nullptr;
    BatchRenameField* m_find = nullptr;
    BatchRenameField* m_replacement = nullptr;
    TollinCheckbox* m_ignoresCase = nullptr;
    TollinCheckbox* m_usesRegex = nullptr;
    QLabel* m_regexError = nullptr;
    BatchRenameField* m_text = nullptr;
    BatchRenameSegments* m_position = nullptr;
    BatchRenameField* m_baseName = nullptr;
    QLabel* m_startLabel = nullptr;
    BatchRenameField* m_startField = nullptr;
    BatchRenameStepper* m_stepper = nullptr;
    BatchRenamePreview* m_preview = nullptr;
    QLabel* m_status = nullptr;
    PanelButton* m_cancelButton = nullptr;
    PanelButton* m_renameButton = nullptr;
};
