#pragma once

#include "platform/settings/Setting.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// A window's layout as a value: its tabs, each with the folders of its pane
// grid and its active pane, the selected tab and the preview flag. Stored as
// JSON bytes under the user default "session" after every layout change, and
// restored once per process for the first window.
struct Session {
    // One tab. `left`, `right` and `rightIsActive` describe up to two panes
    // (the first and second in flat order: columns left to right, each top to
    // bottom); `columns` and `active` describe the whole grid.
    struct Tab {
        QString left;
        std::optional<QString> right;
        bool rightIsActive = false;
        std::optional<QList<QList<QString>>> columns;
        std::optional<qint64> active;

        bool operator==(const Tab&) const = default;
    };

    QList<Tab> tabs;
    qint64 selected = 0;
    bool showPreview = false;

    bool operator==(const Session&) const = default;

    // Compact JSON; absent optional fields are left out.
    QByteArray encoded() const;
    // Nothing for bytes that are not a session: invalid JSON, a missing
    // required key or a value of the wrong type anywhere.
    static std::optional<Session> decoded(const QByteArray& json);

    // Stores the session under "session" in the user defaults (`stored().session`).
    // A stored value that is not a session is first copied, as it is, to a key
    // of its own, "session.corrupt-<UTC time>", which nothing overwrites.
    void save() const;

    // The stored session on the first call in the process (nothing when none
    // can be read); nothing, without reading, on every later call.
    static std::optional<Session> forNewWindow();
    // Lets the next `forNewWindow()` read again (tests).
    static void resetForNewWindow();

    // The folder a restored pane opens on: `path` made absolute and
    // normalised, the home folder for an empty path. Nothing asks here
    // whether a folder exists there (the call would wait as long as the
    // folder's file system does): the pane's own read answers that off the
    // main thread, and a pane whose saved folder is no folder (gone, or a
    // file) falls back to the home folder (`PaneState::fallBackTo`).
    static QString folder(const QString& path);

    static const QString defaultsKey;

    // The declared setting the session is kept in.
    struct Stored;
    static Stored& stored();
    static QList<SettingBase*> settings();
};

struct Session::Stored {
    // defaultsKey ("session"; none): the compact JSON as a data value; bytes
    // that are not a session read as none.
    Setting<std::optional<Session>> session;
};
