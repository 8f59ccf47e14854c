#pragma once

#include "support/concurrency/Async.h"
#include "support/concurrency/Delay.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// What a typed path names, as Return asks it in the path field and in the
// palette's path mode: tested on "File system waits" (links followed), since
// the path may lie on a share that does not answer. An answer that has not
// come within `PaneState::typedPathGrace` is no longer awaited: the caller
// takes the path for a folder and goes there, and the pane shows its loading
// state until the folder's read answers, or its error. Main thread.
class TypedPathCheck {
public:
    enum class Kind { missing, folder, file };
    struct Answer {
        Kind kind = Kind::missing;
        QString url; // standardised ("." and ".." resolved, no trailing slash)
        bool operator==(const Answer&) const = default;
    };

    // What the absolute `path` names. Waits on its file system: any thread but the main one.
    static Answer look(const QString& path);

    TypedPathCheck();
    ~TypedPathCheck();
    TypedPathCheck(const TypedPathCheck&) = delete;
    TypedPathCheck& operator=(const TypedPathCheck&) = delete;

    // Tests the absolute `path`, replacing a test under way. Exactly one of
    // `answered` (with the answer, when it came within the grace) and
    // `unanswered` (the grace passed first) is called, on the main thread,
    // unless `cancel` or another `start` comes first or `receiver` goes.
    void start(const QString& path, QObject* receiver, std::function<void(const Answer&)> answered,
               std::function<void()> unanswered);
    void cancel();
    // Whether a test's answer (or the end of its grace) is awaited.
    bool isPending() const;

private:
    std::unique_ptr<Delay> m_grace;
    Async::Generation m_tests;
};
