#pragma once

#include "services/git/Git.h"
#include "services/git/GitProcess.h"
#include "support/concurrency/CancelFlag.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <expected>

// What a reading run (`GitProcess::RunKind::reading`) carries so that none of
// the programs a repository names runs while the program reads in it on its
// own. A repository's own configuration is outside input: its fsmonitor hook,
// its signature programs, its diff programs and its filter drivers would each
// run a program it names, and so would those of every submodule git looks
// into.
//
// The fixed part is the same for every repository (`fixedOptions`). The
// filter drivers are named by the repository, so they are listed by git
// itself before a reading run (`ask`), unless the repository's own
// configuration surely defines none (`localConfigMayDefineFilters`).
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
    // each listing's arguments. A configuration that cannot define a driver
    // spares its listing's process, and an index that holds no submodule
    // (no gitlink's mode in its bytes, not split) spares listing its entries
    // (`git ls-files -z --stage`). A listing that fails gives git's status
    // and reason; a driver that can't be switched off gives -1 and
    // `unswitchableFilterMessage()`.
    static std::expected<GitReadOverrides, Git::Result> ask(const QString& executable, const QStringList& options,
                                                            const QString& root, const CancelFlag* cancel = nullptr);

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

    // False only when the repository at `root` surely defines no filter
    // driver of its own: its git folder (".git", or the folder a ".git" file
    // names, as a submodule's does) holds a readable "config", and neither it
    // nor "config.worktree" mentions "filter" or "include" in any case.
    // Anything else (a linked worktree's folder without "config", a
    // subfolder, a read error, a large file) answers true, and the drivers are
    // listed by git itself.
    static bool localConfigMayDefineFilters(const QString& root);
};
