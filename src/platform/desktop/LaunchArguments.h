#pragma once

#include "platform/settings/Setting.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// What the command line asks of this launch. "-open PATH" (also "--open PATH"
// and "--open=PATH") is the launch argument "open": every window of the
// process opens there. Every other argument is an open request: an argument
// that begins with a URL scheme ("tollin:…", "file:…") stays as it is, and
// names as well the item of that name in the working folder, which is opened
// instead when something is there; any other becomes the "file:" URI of its
// absolute path (relative to the working folder). Other options ("-x") are
// ignored; after "--" every argument is a path. A relative "open" path is
// taken from the working folder; a leading "~" stays for the window to
// expand. Nothing here asks a file system: whether the item is there is
// asked on the pool by the process that opens the requests, since the
// working folder may lie on a share that does not answer.
struct LaunchArguments {
    // One open request: a "file:" URI or a link, and for an argument that
    // begins with a URL scheme the absolute path of the item of that name
    // (empty for none), which wins when something is there.
    struct Request {
        QString request;
        QString item;

        bool operator==(const Request&) const = default;
    };

    std::optional<QString> open;
    QList<Request> requests;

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
