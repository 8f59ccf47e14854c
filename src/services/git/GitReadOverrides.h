#pragma once

#include "services/git/Git.h"
#include "services/git/GitProcess.h"
#include "support/concurrency/CancelFlag.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <expected>
#include <optional>

// What a reading run (`GitProcess::RunKind::reading`) carries so that none of
// the programs a repository names runs while the program reads in it on its
// own. A repository's own configuration is outside input: its fsmonitor hook,
// its signature programs, its diff programs and its filter drivers would each
// run a program it names, and so would those of every submodule git looks
// into.
//
// The fixed part is the same for every repository (`fixedOptions`). The
// filter drivers are named by the repository, so they are listed by git
// itself before every reading run (`ask`): git reads the configuration the
// way the read then does (the common folder a `commondir` file names, a
// linked working tree's main repository, `config.worktree`, included files
// under any condition), so no file it reads escapes the list, and no guess of
// ours about its files decides anything.
struct GitReadOverrides {
    // The "-c" options before the arguments (`fixedOptions`).
    QStringList options;
    // Every filter driver of the repository and of its submodules switched
    // off, for git's environment (`filterOverrides`).
    QList<GitProcess::ConfigSetting> settings;

    // No fsmonitor hook; no signature program (none is asked for, and each
    // program a repository could name is "false"); and a submodule's change
    // shown as its commits, since its own diff would run in its own git,
    // which "--no-ext-diff" and "--no-textconv" do not reach. Names of the
    // repository's never appear here: they go through the environment.
    static QStringList fixedOptions();

    // The overrides of a reading run in `root`: the filter drivers listed by
    // git (`git config --show-scope -z --get-regexp '^filter\.'`, which runs
    // nothing) in `root` and in every submodule its git looks into: each one
    // checked out (its ".git" is there), nested ones too. `options` go before
    // each listing's arguments; each listing looks for its repository in its
    // own folder alone (`GitProcess::Launch::workTree`) and stops at
    // `deadline`. The submodules are the index's entries of mode 160000 (`git
    // ls-files -z --stage`), listed only when the index git uses (`git
    // rev-parse --absolute-git-dir --git-path index`) may hold one
    // (`indexMayHoldSubmodules`). The same `rev-parse` in `root` says whether
    // git takes `root` for the working tree; where it takes another folder,
    // the overrides are -1 and `GitProcess::foreignWorkTreeMessage`. A listing
    // that fails gives git's status and reason (past the deadline, -1 and
    // `GitProcess::timeLimitMessage()`); a driver that can't be switched off
    // gives -1 and `unswitchableFilterMessage()`.
    static std::expected<GitReadOverrides, Git::Result> ask(const QString& executable, const QStringList& options,
                                                            const QString& root, const CancelFlag* cancel = nullptr,
                                                            std::optional<GitProcess::Deadline> deadline = std::nullopt);

    // The settings that switch off every filter driver in a listing of
    // `git config --show-scope -z --get-regexp '^filter\.'` (names as their
    // bytes), except those of the user's own global and system configuration
    // and of the command line (the user's GIT_CONFIG_COUNT entries): for each,
    // "clean", "smudge" and "process" empty and "required" false. Or
    // `unswitchableFilterMessage()` when a name can't reach git whole: it holds
    // a line feed (git refuses such a key) or is too long for the environment.
    static std::expected<QList<GitProcess::ConfigSetting>, QString> filterOverrides(const QByteArray& listing);

    // What a reading run gives instead of running git when a driver's name
    // can't be handed to git whole.
    static QString unswitchableFilterMessage();

    // Whether the index file `index` of the git folder `gitFolder` may hold a
    // submodule's entry: it holds the four bytes of such an entry's mode
    // (0160000, big-endian), it is split (part of its entries lie in a shared
    // file in the git folder), it lacks git's signature ("DIRC": git is to
    // say what is wrong with it), or it can't be read. An index without those
    // bytes surely holds none, and git need not list it; no index at all
    // holds none (nothing was ever staged). The answer is remembered with the
    // file it was read from (its device, inode, size and time to the
    // nanosecond): while the index is that file, it is not read again (git
    // writes a new index by renaming a new file over it). Any thread.
    static bool indexMayHoldSubmodules(const QByteArray& gitFolder, const QByteArray& index);
};
