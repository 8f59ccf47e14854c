#pragma once

#include "platform/settings/Setting.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the command line asks of this launch. "-open PATH" (also "--open PATH"
// and "--open=PATH") is the launch argument "open": every window of the
// process opens there. Every other argument is an open request: an argument
// that begins with a URL scheme ("tollin:…", "file:…") and names no existing
// item stays as it is; any other becomes the "file:" URI of its absolute path
// (relative to the working folder). Other options ("-x") are ignored; after
// "--" every argument is a path. A relative "open" path is taken from the
// working folder; a leading "~" stays for the window to expand.
struct LaunchArguments {
    std::optional<QString> open;
    QStringList requests;

    bool operator==(const LaunchArguments&) const = default;

    // `arguments` without the program's name, as the bytes the system gave.
    static LaunchArguments parse(const QList<QByteArray>& arguments, const QString& workingFolder);

    // This process's arguments, as `main` set them (empty until then).
    static const LaunchArguments& current();
    static void setCurrent(const LaunchArguments& arguments);

    // The declared setting behind the launch argument.
    struct Stored;
    static Stored& stored();
    static QList<SettingBase*> settings();
};

struct LaunchArguments::Stored {
    // "open" (none): a stored path that counts as the launch argument "open"
    // when the command line gives none.
    Setting<std::optional<QString>> open;
};
