#pragma once

#include "platform/settings/Setting.h"
#include "records/FileItem.h"
#include "records/ViewMode.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

// The stored view preferences of every pane: the default view mode, the rule
// that mostly-media folders open as a grid, the mode remembered per folder,
// and the vim-keys switch. Read from the user defaults once, written on each
// change, and kept in step with changes made through the declared settings to
// the same defaults. Main thread only, except isMostlyMedia().
class ViewPreferences : public QObject {
    Q_OBJECT

public:
    // The declared settings behind the preferences.
    struct Stored {
        // "defaultViewMode" (list); the older "viewMode" is read while it holds no string.
        Setting<ViewMode> defaultMode;
        // "gridForMedia" (on).
        Setting<bool> gridForMedia;
        // "folderViewModes": folder key → raw mode. One value that is not a
        // string voids the whole dictionary; a string that names no mode drops
        // its entry alone.
        Setting<QHash<QString, ViewMode>> folderModes;
        // "vimKeys" (off).
        Setting<bool> vimKeys;
    };
    static Stored& stored();
    static QList<SettingBase*> settings();

    static ViewPreferences& shared();

    // Preferences read now from `defaults`, and written back to them.
    explicit ViewPreferences(UserDefaults& defaults, QObject* parent = nullptr);

    ViewMode defaultMode() const { return m_defaultMode; }
    bool gridForMedia() const { return m_gridForMedia; }
    // Keyed by folderKey().
    const QHash<QString, ViewMode>& folderModes() const { return m_folderModes; }
    bool vimKeys() const { return m_vimKeys; }

    // Sets the switch and stores it, also when it did not change.
    void setVimKeys(bool on);

    // Set the value and store it, also when it did not change.
    void setDefault(ViewMode mode);
    void setGridForMedia(bool on);

    // Remembers `mode` for the folder `url` and stores all remembered modes.
    void remember(ViewMode mode, const QString& url);

    // The mode a folder gets when a pane opens it: its remembered mode, else a
    // grid when it is mostly media and that rule is on, else the default.
    ViewMode mode(const QString& url, bool isMostlyMedia) const;

    // Whether at least 3 of the entries are files and at least 60% of the
    // files are pictures or videos. Pure; callable on any thread.
    static bool isMostlyMedia(const QList<FileItem>& items);

    // Forgets every remembered folder mode.
    void forgetFolderModes();

    // The key of a folder: its normalised path.
    static QString folderKey(const QString& url);

signals:
    void defaultModeChanged();
    void gridForMediaChanged();
    void folderModesChanged();
    void vimKeysChanged();

private:
    UserDefaults& m_defaults;
    ViewMode m_defaultMode = ViewMode::list;
    bool m_gridForMedia = true;
    QHash<QString, ViewMode> m_folderModes;
    bool m_vimKeys = false;
};
