/*
 * Builds the sections of the General page from top to bottom, each row starting from the value
 * found at that moment. Rows made by switchFor() pass a click to a setter and follow the setting's
 * changed signal. The update and file manager switches have no such signal here: their handlers
 * ask for the real state right after the change and show that. The workspace section is refilled
 * by showWorkspaces() whenever the list changes, and the functions at the end find sections and
 * rows by title.
 */
#include "views/customize/GeneralSettings.h"

#include "model/ViewPreferences.h"
#include "model/commands/KeyboardShortcut.h"
#include "model/window/Workspaces.h"
#include "platform/desktop/FileViewer.h"
#include "platform/settings/BuildInfo.h"
#include "services/apps/ExternalApps.h"
#include "services/help/Updater.h"
#include "services/notes/LinkUpdater.h"
#include "services/notes/RemoteContent.h"
#include "services/toasts/Toasts.h"
#include "views/controls/layout/Layouts.h"
#include "views/customize/AppChoiceRow.h"
#include "views/customize/HotKeyRow.h"
#include "views/customize/InfoRow.h"
#include "views/customize/SettingsRow.h"
#include "views/customize/SettingsSection.h"
#include "views/customize/SmallButton.h"
#include "views/customize/SwitchRow.h"
#include "views/customize/WorkspaceRow.h"

#include <QBoxLayout>

namespace {

// The Check Now row's least height.
constexpr int checkNowRowHeight = 46;

// Only the wording comes from KeyboardShortcut. The keys are literals at the calls in this file,
// so they have to be kept equal to the keys the commands really have.
QString keyText(char32_t key, EventModifiers modifiers)
{
    return KeyboardShortcut(key, modifiers).displayString();
}

} // namespace

// Ties a switch to a stored setting in both directions: a click goes out through `set`, and a
// change from anywhere comes back through the signal. The row is the connection's context, so the
// connection ends with the row, and the setting is touched only while it is itself sending.
SwitchRow* GeneralSettings::switchFor(Setting<bool>& setting, std::function<void(bool)> set, QString symbol,
                                      QString title, std::optional<QString> subtitle, QWidget* parent)
{
    auto* row = new SwitchRow(std::move(symbol), std::move(title), std::move(subtitle), setting.value(),
                              [set = std::move(set)](bool on) { set(on); }, parent);
    QObject::connect(&setting, &SettingBase::changed, row, [row, &setting](UserDefaults* store) {
        // The signal names the store that changed; a change in any store but the shared one leaves
        // the switch as it is.
        if (store == &UserDefaults::shared())
            row->setOn(setting.value());
    });
    return row;
}

// Each section is made with the page as its parent and added to the column in the same order.
// sections() relies on them being direct children, so one wrapped in another widget would no
// longer be found.
GeneralSettings::GeneralSettings(QWidget* parent) : QWidget(parent)
{
    auto* column = Layouts::column(this, sectionSpacing);

    // Updates: the system's package manager updates the program, so no build
    // here has an update controller; the switch and the button follow the
    // updater's answers without one.
    auto* updates = new SettingsSection(
        QStringLiteral("Updates"),
        Updater::isOfficialBuild()
            ? QStringLiteral("Your system's package manager updates Tollin with the rest of your software, from signed "
                             "packages only.")
            : QStringLiteral("This is a development build: it doesn't update itself."),
        this);
    // The handler reaches the row through the member, not through a captured pointer, because the
    // member is assigned only after the row has been constructed.
    m_automaticChecks = new SwitchRow(QStringLiteral("arrow.down.circle"), QStringLiteral("Check for updates automatically"),
                                      QStringLiteral("Version ") + BuildInfo::shortVersion().value_or(QString()),
                                      Updater::shared().automaticChecks(), [this](bool on) {
                                          Updater::shared().setAutomaticChecks(on);
                                          // Shows what the updater now says, not what was asked
                                          // for: if it still answers false after a click to on,
                                          // the switch goes back to off.
                                          m_automaticChecks->setOn(Updater::shared().automaticChecks());
                                      });
    m_automaticChecks->setEnabled(Updater::isOfficialBuild());
    updates->addRow(m_automaticChecks);
    // Check Now alone at the row's trailing end.
    auto* checkRow = new QWidget;
    checkRow->setMinimumHeight(checkNowRowHeight);
    auto* checkLine = new QHBoxLayout(checkRow);
    checkLine->setContentsMargins(SettingsRow::inset, 0, SettingsRow::inset, 0);
    checkLine->addStretch(1);
    m_checkNow = new SmallButton(QStringLiteral("Check Now"), QStringLiteral("arrow.clockwise"), [] { Updater::shared().checkNow(); });
    m_checkNow->setEnabled(Updater::shared().canCheckNow());
    checkLine->addWidget(m_checkNow, 0, Qt::AlignVCenter);
    updates->addRow(checkRow);
    column->addWidget(updates);

    m_workspaces = new SettingsSection(
        QStringLiteral("Workspaces"),
        QStringLiteral("Open one from the palette (%1, then “Workspace”). Save the window's tabs with “Save Workspace…”.")
            .arg(keyText(U'k', EventModifier::command)),
        this);
    column->addWidget(m_workspaces);
    // Needs m_workspaces to be there, as it fills the section and decides whether it shows. The
    // connection below covers later changes.
    showWorkspaces();
    connect(&Workspaces::shared(), &Workspaces::allChanged, this, &GeneralSettings::showWorkspaces);

    auto* summon = new SettingsSection(
        QStringLiteral("Summon"), QStringLiteral("Brings Tollin forward from any app, and hides it again when it's in front."),
        this);
    summon->addRow(new HotKeyRow);
    column->addWidget(summon);

    auto* apps = new SettingsSection(QStringLiteral("Apps"),
                                     QStringLiteral("Used by “Open in…” in the right-click menus and the palette."), this);
    // Both application rows read their list as they are made. Since the page is built afresh each
    // time its tab is shown, a newly installed application turns up then.
    apps->addRow(new AppChoiceRow(ExternalApps::Role::editor, QStringLiteral("chevron.left.forwardslash.chevron.right"),
                                  QStringLiteral("Code editor"),
                                  QStringLiteral("Opens the selection, or this folder (%1)")
                                      .arg(keyText(U'e', EventModifier::shift | EventModifier::command))));
    apps->addRow(new AppChoiceRow(ExternalApps::Role::terminal, QStringLiteral("terminal"), QStringLiteral("Terminal"),
                                  QStringLiteral("Opens at this folder")));
    column->addWidget(apps);

    auto* fileManager = new SettingsSection(
        QStringLiteral("File Manager"),
        QStringLiteral("Folders that other apps open go to the desktop's default app for folders. Apps that ask the "
                       "desktop's file manager to show an item reach Tollin while no other file manager is running. "
                       "Apps already open may need restarting before they notice."),
        this);
    // Holds the last answer of FileViewer, so the row starts from the real state of the desktop
    // and not from a stored wish.
    m_isFileViewer = FileViewer::isTollin();
    m_fileViewerRow = new SwitchRow(QStringLiteral("arrow.uturn.right.square"),
                                    QStringLiteral("Use Tollin for “Show in File Manager”"),
                                    QStringLiteral("Opens folders, and “Show in Folder” in apps that ask the desktop"),
                                    m_isFileViewer, [this](bool on) {
                                        // setFileViewer() returns the state after the attempt, so
                                        // after a failed change the switch falls back to what is
                                        // really in force.
                                        m_isFileViewer = setFileViewer(on);
                                        m_fileViewerRow->setOn(m_isFileViewer);
                                    });
    fileManager->addRow(m_fileViewerRow);
    column->addWidget(fileManager);

    auto* keyboard = new SettingsSection(
        QStringLiteral("Keyboard"),
        QStringLiteral("With Vim keys on, letters move instead of jumping to a name: j and k down and up (J and K "
                       "extend the selection), h and l out of and into a folder (left and right in the grid), gg and G "
                       "to the first and last, / to filter. Arrows and everything else work as before."),
        this);
    // The row reads and follows the stored setting but writes through the shared object's setter.
    // The two rows of the Notes section below are made in the same way.
    keyboard->addRow(switchFor(ViewPreferences::stored().vimKeys,
                               [](bool on) { ViewPreferences::shared().setVimKeys(on); }, QStringLiteral("keyboard"),
                               QStringLiteral("Vim keys in the file list"), std::nullopt));
    column->addWidget(keyboard);

    auto* notes = new SettingsSection(
        QStringLiteral("Notes"),
        QStringLiteral("Renaming or moving a file or folder in Tollin rewrites the Markdown links and [[wikilinks]] "
                       "that point to it, in notes found by the search and in the same vault. One Undo puts them back."),
        this);
    notes->addRow(switchFor(LinkUpdater::stored().updateLinks, [](bool on) { LinkUpdater::shared().setEnabled(on); },
                            QStringLiteral("link"), QStringLiteral("Update links when files move"), std::nullopt));
    notes->addRow(switchFor(RemoteContent::stored().allowed, [](bool on) { RemoteContent::shared().setAllowed(on); },
                            QStringLiteral("network"), QStringLiteral("Load images from the web in notes"),
                            QStringLiteral("Off: previews never go online; a note with web images offers Load")));
    column->addWidget(notes);

    // These rows are given texts only: they store nothing and have no handler. The section has no
    // explanation under its title, hence the nullopt.
    auto* opening = new SettingsSection(QStringLiteral("Opening things in Tollin"), std::nullopt, this);
    opening->addRow(new InfoRow(QStringLiteral("contextualmenu.and.cursorarrow"), QStringLiteral("From the file manager"),
                                QStringLiteral("Right-click a folder ▸ Open With ▸ Tollin")));
    opening->addRow(new InfoRow(QStringLiteral("dock.rectangle"), QStringLiteral("From the panel or dash"),
                                QStringLiteral("Drop a folder on Tollin's icon, or use Open With on a folder")));
    opening->addRow(new InfoRow(QStringLiteral("terminal"), QStringLiteral("From the terminal"),
                                QStringLiteral("tollin <folder or file>")));
    opening->addRow(new InfoRow(QStringLiteral("link"), QStringLiteral("From scripts and agents"),
                                QStringLiteral("tollin://open?path=/a/folder   (add &reveal=1 to select it in its parent)")));
    column->addWidget(opening);
    // Takes the spare height, so the sections stay together at the top.
    column->addStretch(1);
}

// A failure is told in a toast with the error's own message. The result is asked from FileViewer
// in either case: a failed attempt to switch on returns false if Tollin wasn't the file viewer
// before, and true if it already was.
bool GeneralSettings::setFileViewer(bool on)
{
    if (const std::expected<void, Error> set = FileViewer::setTollin(on); !set)
        Toasts::shared().show(set.error().message, QStringLiteral("exclamationmark.triangle"));
    return FileViewer::isTollin();
}

// Throws away all rows and makes them anew, so a removed or renamed workspace leaves nothing
// behind. It can run any number of times.
void GeneralSettings::showWorkspaces()
{
    m_workspaces->clearRows();
    // A reference to the live list, not a copy, so nothing in the loop may change the workspaces.
    const QList<Workspaces::Workspace>& all = Workspaces::shared().all();
    for (const Workspaces::Workspace& workspace : all)
        m_workspaces->addRow(new WorkspaceRow(workspace));
    // Without workspaces the whole section goes, so its title and explanation don't stand over an
    // empty box.
    m_workspaces->setVisible(!all.isEmpty());
}

// Includes a hidden section, such as Workspaces while there are none; shownSection() is the one
// that leaves those out.
QList<SettingsSection*> GeneralSettings::sections() const
{
    return findChildren<SettingsSection*>(QString(), Qt::FindDirectChildrenOnly);
}

SettingsSection* GeneralSettings::shownSection(const QString& title) const
{
    for (SettingsSection* section : sections()) {
        // isHidden() tells whether the section itself was hidden, not whether it is on screen, so
        // sections are found even before the page is shown.
        if (!section->isHidden() && section->title() == title)
            return section;
    }
    return nullptr;
}

// Looks at every depth, unlike sections(), because the switches lie inside the sections. The first
// row with the title wins, so titles should differ across the page; null when none matches.
SwitchRow* GeneralSettings::switchRow(const QString& title) const
{
    for (SwitchRow* row : findChildren<SwitchRow*>()) {
        if (row->title() == title)
            return row;
    }
    return nullptr;
}
