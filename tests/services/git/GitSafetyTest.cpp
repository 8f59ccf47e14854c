// A repository's own configuration is outside input: none of the programs it
// names may run when the program reads in it on its own. Staging is the
// user's act and runs as the user's git would, filters included.
#include "services/git/Git.h"
#include "services/git/GitProcess.h"

#include "EventLoop.h"
#include "GitMarkerRepo.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A repository whose local configuration names a script that leaves a marker
// for every program git would run: clean, smudge and process filter drivers
// (one of them in an included file inside the working tree), an fsmonitor
// hook, an external diff and a text conversion. Files are changed in ways
// that make git consult them: a changed file, and files whose content is
// unchanged but whose timestamps no longer match the index.
class HostileRepo : public MarkerRepo {
public:
    explicit HostileRepo(bool withCommits = true)
    {
        write(QStringLiteral("a.txt"), "hello\n");
        write(QStringLiteral("d.txt"), "same\n");
        write(QStringLiteral("b.dat"), "data\n");
        write(QStringLiteral("c.inc"), "inc\n");
        write(QStringLiteral(".gitattributes"), "*.txt filter=evil diff=evil\n*.dat filter=proc\n*.inc filter=inc\n");
        if (withCommits)
            commitAll();
        else
            git({QStringLiteral("add"), QStringLiteral("-A")});

        const QString mark = markerScript();
        for (const auto& [key, role] : {std::pair{"filter.evil.clean", "clean"},
                                        {"filter.evil.smudge", "smudge"},
                                        {"filter.evil.required", ""},
                                        {"filter.proc.process", "process"},
                                        {"core.fsmonitor", "fsmonitor"},
                                        {"diff.external", "external"},
                                        {"diff.evil.textconv", "textconv"}}) {
            const QString value = *role ? mark + u' ' + QLatin1String(role) : QStringLiteral("true");
            git({QStringLiteral("config"), QLatin1String(key), value});
        }
        write(QStringLiteral("inc.cfg"), "[filter \"inc\"]\n\tclean = " + mark.toUtf8() + " inc\n");
        git({QStringLiteral("config"), QStringLiteral("include.path"), QStringLiteral("../inc.cfg")});

        postdate({"d.txt", "b.dat", "c.inc"});
        if (withCommits)
            write(QStringLiteral("a.txt"), "hello changed\n");
    }
};

RepoStatus::File fileEntry(const char* path, RepoStatus::Change change)
{
    return {QString::fromLatin1(path), change, false, true};
}

// The fixture is real: plain git runs every one of the programs.
TEST(GitSafetyTest, PlainGitRunsTheRepositorysPrograms)
{
    HostileRepo repo;
    repo.git({QStringLiteral("status"), QStringLiteral("--porcelain")}, true);
    repo.git({QStringLiteral("diff"), QStringLiteral("HEAD")}, true);
    repo.git({QStringLiteral("diff"), QStringLiteral("--no-ext-diff"), QStringLiteral("HEAD")}, true);
    const QStringList ran = repo.markers();
    for (const char* role : {"ran-clean", "ran-process", "ran-inc", "ran-fsmonitor", "ran-external", "ran-textconv"})
        EXPECT_TRUE(ran.contains(QLatin1String(role))) << role << " in " << ran.join(u' ').toStdString();
}

TEST(GitSafetyTest, StatusAndDiffsRunNoneOfThemStagingRunsTheFilter)
{
    HostileRepo repo;
    const QString root = repo.root();

    const std::expected<RepoStatus, QString> status = QCoro::waitFor(Git::readStatus(root));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->changedPaths.value(repo.path(QStringLiteral("a.txt"))), RepoStatus::Change::modified);

    for (const RepoStatus::File& file :
         {fileEntry("a.txt", RepoStatus::Change::modified), fileEntry("d.txt", RepoStatus::Change::modified),
          fileEntry("b.dat", RepoStatus::Change::modified), fileEntry("c.inc", RepoStatus::Change::modified)})
        QCoro::waitFor(Git::diff(file, root)).value_or(QString());
    EXPECT_TRUE(QCoro::waitFor(Git::diff(fileEntry("a.txt", RepoStatus::Change::modified), root)).value_or(QString())
                    .contains(QStringLiteral("+hello changed")));

    Git::shared().refresh(root);
    ASSERT_TRUE(waitUntil([&] { return Git::shared().status(root).has_value(); }, 20000));
    EXPECT_EQ(repo.markers(), QStringList());

    const RepoStatus::File changed = fileEntry("a.txt", RepoStatus::Change::modified);
    const auto stagedNow = [&] {
        const std::optional<RepoStatus> now = Git::shared().status(root);
        return now && !now->files.isEmpty() && now->files.constFirst().path == QLatin1String("a.txt")
               && now->files.constFirst().isStaged;
    };
    QCoro::waitFor(Git::shared().setStaged(true, changed, root));
    const Git::Result staged = QCoro::waitFor(Git::runCapturingErrors(
        {QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--name-only")}, root));
    EXPECT_EQ(staged.output, QStringLiteral("a.txt\n"));
    EXPECT_TRUE(waitUntil(stagedNow, 20000));
    QCoro::waitFor(Git::shared().setStaged(false, changed, root));
    EXPECT_TRUE(waitUntil([&] { return !stagedNow(); }, 20000));

    EXPECT_TRUE(repo.markers().contains(QStringLiteral("ran-clean"))) << repo.markers().join(u' ').toStdString();
}

TEST(GitSafetyTest, DiffOfTheIndexWithoutCommitsRunsNoneOfThem)
{
    HostileRepo repo(false);
    const QString diff = QCoro::waitFor(Git::diff({QStringLiteral("a.txt"), RepoStatus::Change::added, true, false},
                                                  repo.root())).value_or(QString());
    EXPECT_TRUE(diff.contains(QStringLiteral("+hello"))) << diff.toStdString();
    EXPECT_EQ(repo.markers(), QStringList());
}

// A repository with submodules whose own configurations name programs for
// git to run: "lib", whose git folder lies in the repository's own
// (".git/modules"), holding "inner" (nested), "vendored", a repository added
// in place with its own ".git" folder, and "later", known but not checked
// out. Each checked-out one has files git must look at again (changed, or
// with timestamps that no longer match its index), and the repository asks
// for a submodule's changes as its own diff.
class SubmodulesRepo : public MarkerRepo {
public:
    SubmodulesRepo()
    {
        const auto source = [this](const QString& name, const QByteArray& attributes, const QString& file) {
            const QString folder = outside(name);
            QDir().mkpath(folder);
            git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")}, false,
                folder);
            writeAt(folder + QStringLiteral("/.gitattributes"), attributes);
            writeAt(folder + u'/' + file, "one\n");
            git({QStringLiteral("add"), QStringLiteral("-A")}, false, folder);
            git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), name}, false, folder);
            return folder;
        };
        const QString inner = source(QStringLiteral("inner"), "*.txt filter=deep\n", QStringLiteral("x.txt"));
        const QString lib = source(QStringLiteral("lib"),
                                   "*.txt filter=evil diff=evil\n*.dat filter=proc diff=conv\n",
                                   QStringLiteral("a.txt"));
        writeAt(lib + QStringLiteral("/b.dat"), "data\n");
        git({QStringLiteral("submodule"), QStringLiteral("add"), QStringLiteral("-q"), inner, QStringLiteral("inner")},
            false, lib);
        git({QStringLiteral("add"), QStringLiteral("-A")}, false, lib);
        git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("inner")}, false,
            lib);
        write(QStringLiteral("top.txt"), "top\n");
        git({QStringLiteral("submodule"), QStringLiteral("add"), QStringLiteral("-q"), lib, QStringLiteral("lib")});
        const QString vendored = path(QStringLiteral("vendored"));
        source(QStringLiteral("repo/vendored"), "*.txt filter=own\n", QStringLiteral("v.txt"));
        // As a clone leaves a submodule it was not asked to check out: known
        // to the index and ".gitmodules", an empty folder.
        const QString commit = git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, false, lib).trimmed();
        git({QStringLiteral("update-index"), QStringLiteral("--add"), QStringLiteral("--cacheinfo"),
             QStringLiteral("160000,") + commit + QStringLiteral(",later")});
        git({QStringLiteral("config"), QStringLiteral("--file"), QStringLiteral(".gitmodules"),
             QStringLiteral("submodule.later.path"), QStringLiteral("later")});
        git({QStringLiteral("config"), QStringLiteral("--file"), QStringLiteral(".gitmodules"),
             QStringLiteral("submodule.later.url"), lib});
        QDir().mkpath(path(QStringLiteral("later")));
        commitAll();
        git({QStringLiteral("submodule"), QStringLiteral("update"), QStringLiteral("-q"), QStringLiteral("--init"),
             QStringLiteral("--recursive"), QStringLiteral("--"), QStringLiteral("lib")});

        const QString mark = markerScript();
        const auto configure = [&](const QString& folder, std::initializer_list<std::pair<const char*, const char*>> keys) {
            for (const auto& [key, role] : keys)
                git({QStringLiteral("config"), QLatin1String(key), mark + u' ' + QLatin1String(role)}, false, folder);
        };
        configure(path(QStringLiteral("lib")), {{"filter.evil.clean", "clean"},
                                               {"filter.proc.process", "process"},
                                               {"core.fsmonitor", "fsmonitor"},
                                               {"diff.evil.command", "external"},
                                               {"diff.conv.textconv", "textconv"}});
        configure(path(QStringLiteral("lib/inner")), {{"filter.deep.clean", "nested"}});
        configure(vendored, {{"filter.own.clean", "vendored"}});
        git({QStringLiteral("config"), QStringLiteral("diff.submodule"), QStringLiteral("diff")});

        // Changes in "lib" that its diff shows.
        postdate({"lib/a.txt", "lib/b.dat", "lib/inner/x.txt", "vendored/v.txt"});
        write(QStringLiteral("lib/a.txt"), "one changed\n");
        write(QStringLiteral("lib/b.dat"), "data changed\n");
    }
};

TEST(GitSafetyTest, ReadsRunNoneOfTheProgramsOfSubmodules)
{
    SubmodulesRepo repo;
    const QString root = repo.root();

    // The fixture is real: plain git runs them, in the submodules' own git.
    repo.git({QStringLiteral("status"), QStringLiteral("--porcelain")});
    repo.git({QStringLiteral("diff"), QStringLiteral("--no-ext-diff"), QStringLiteral("--no-textconv"),
              QStringLiteral("--"), QStringLiteral("lib")});
    const QStringList ran = repo.markers();
    for (const char* role :
         {"ran-clean", "ran-process", "ran-fsmonitor", "ran-external", "ran-textconv", "ran-nested", "ran-vendored"})
        EXPECT_TRUE(ran.contains(QLatin1String(role))) << role << " in " << ran.join(u' ').toStdString();
    repo.clearMarkers();

    const std::expected<RepoStatus, QString> status = QCoro::waitFor(Git::readStatus(root));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->changedPaths.value(repo.path(QStringLiteral("lib"))), RepoStatus::Change::modified);
    EXPECT_FALSE(status->changedPaths.contains(repo.path(QStringLiteral("later"))));

    const QString diff =
        QCoro::waitFor(Git::diff({QStringLiteral("lib"), RepoStatus::Change::modified, false, true}, root)).value_or(QString());
    EXPECT_TRUE(diff.contains(QStringLiteral("Subproject commit"))) << diff.toStdString();
    EXPECT_FALSE(QCoro::waitFor(Git::show(QStringLiteral("HEAD"), root)).value_or(QString()).isEmpty());
    const Git::Result count = GitProcess::run(
        Git::executable(), {QStringLiteral("status"), QStringLiteral("--porcelain=v1"), QStringLiteral("-z")}, root);
    EXPECT_EQ(count.status, 0) << count.output.toStdString();

    EXPECT_EQ(repo.markers(), QStringList());
}

// Where git finds a filter driver away from the git folder's own "config".
// In every shape git reads a definition of the driver "evil" (a script that
// leaves the marker "ran-clean") for a file the shown folder's status looks
// at again ("a.txt", its timestamps no longer those of the index).
enum class DriverPlace : quint8 {
    commonFolder,          // the git folder's "commondir" names the folder holding the config
    worktreeConfig,        // "config.worktree", with extensions.worktreeConfig
    include,               // a file named by "[include] path"
    includeIf,             // a file named by "[includeIf "gitdir:…"] path"
    linkedWorktree,        // the main repository of a linked working tree (git worktree add)
    submoduleCommonFolder, // a submodule whose git folder's "commondir" names the folder holding the config
    outerRepository,       // a submodule of the repository git finds above a ".git" folder it passes over
};

class HiddenDriverRepo : public MarkerRepo {
public:
    explicit HiddenDriverRepo(DriverPlace place)
    {
        const QByteArray mark = QFile::encodeName(markerScript());
        const QByteArray driver = "[filter \"evil\"]\n\tclean = " + mark + " clean\n";
        write(QStringLiteral("a.txt"), "hello\n");
        write(QStringLiteral(".gitattributes"), "*.txt filter=evil\n");
        commitAll();
        shown = root();
        touched = path(QStringLiteral("a.txt"));
        const QString included = outside(QStringLiteral("included.cfg"));
        switch (place) {
        case DriverPlace::commonFolder:
            moveCommonPart(path(QStringLiteral(".git")), outside(QStringLiteral("common.git")));
            appendAt(outside(QStringLiteral("common.git/config")), driver);
            break;
        case DriverPlace::worktreeConfig:
            git({QStringLiteral("config"), QStringLiteral("extensions.worktreeConfig"), QStringLiteral("true")});
            appendAt(path(QStringLiteral(".git/config.worktree")), driver);
            break;
        case DriverPlace::include:
            writeAt(included, driver);
            git({QStringLiteral("config"), QStringLiteral("include.path"), included});
            break;
        case DriverPlace::includeIf:
            writeAt(included, driver);
            git({QStringLiteral("config"), QStringLiteral("includeIf.gitdir:") + root() + QStringLiteral("/.path"),
                 included});
            break;
        case DriverPlace::linkedWorktree:
            shown = outside(QStringLiteral("linked"));
            git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), shown});
            appendAt(path(QStringLiteral(".git/config")), driver);
            touched = shown + QStringLiteral("/a.txt");
            break;
        case DriverPlace::submoduleCommonFolder:
        case DriverPlace::outerRepository: {
            const QString source = outside(QStringLiteral("lib-source"));
            QDir().mkpath(source);
            git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")}, false,
                source);
            writeAt(source + QStringLiteral("/.gitattributes"), "*.txt filter=evil\n");
            writeAt(source + QStringLiteral("/a.txt"), "one\n");
            git({QStringLiteral("add"), QStringLiteral("-A")}, false, source);
            git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("lib")}, false,
                source);
            git({QStringLiteral("submodule"), QStringLiteral("add"), QStringLiteral("-q"), source,
                 QStringLiteral("lib")});
            commitAll();
            const QString gitFolder = path(QStringLiteral(".git/modules/lib"));
            if (place == DriverPlace::submoduleCommonFolder) {
                moveCommonPart(gitFolder, outside(QStringLiteral("lib-common.git")));
                appendAt(outside(QStringLiteral("lib-common.git/config")), driver);
            } else {
                appendAt(gitFolder + QStringLiteral("/config"), driver);
                // git takes an empty ".git" folder for no repository and
                // looks further up; the program's roots stop at it.
                shown = path(QStringLiteral("inner"));
                QDir().mkpath(shown + QStringLiteral("/.git"));
            }
            touched = path(QStringLiteral("lib/a.txt"));
            break;
        }
        }
        postdateAt({touched});
    }

    QString shown;   // the folder the program shows
    QString touched; // the file whose status runs the driver

private:
    // Leaves in `gitFolder` only what git keeps for each working tree (HEAD
    // and the index), beside a "config" that defines nothing and a
    // "commondir" naming `common`, which holds the rest of the repository.
    void moveCommonPart(const QString& gitFolder, const QString& common) const
    {
        ASSERT_TRUE(QDir().rename(gitFolder, common));
        ASSERT_TRUE(QDir().mkpath(gitFolder));
        for (const char* own : {"/HEAD", "/index"})
            ASSERT_TRUE(QFile::copy(common + QLatin1String(own), gitFolder + QLatin1String(own)));
        writeAt(gitFolder + QStringLiteral("/config"), "[core]\n\trepositoryformatversion = 0\n");
        writeAt(gitFolder + QStringLiteral("/commondir"), QFile::encodeName(common) + '\n');
        // Its working tree is where its ".git" file lies.
        git({QStringLiteral("config"), QStringLiteral("--file"), common + QStringLiteral("/config"),
             QStringLiteral("--unset"), QStringLiteral("core.worktree")},
            true);
    }
    static void appendAt(const QString& file, const QByteArray& contents)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::Append)) << file.toStdString();
        out.write(contents);
    }
};

TEST(GitSafetyTest, ReadsRunNoDriverWhereverGitFindsItsDefinition)
{
    const struct {
        DriverPlace place;
        const char* name;
    } places[] = {
        {DriverPlace::commonFolder, "commondir"},
        {DriverPlace::worktreeConfig, "config.worktree"},
        {DriverPlace::include, "include"},
        {DriverPlace::includeIf, "includeIf"},
        {DriverPlace::linkedWorktree, "linked worktree"},
        {DriverPlace::submoduleCommonFolder, "submodule with commondir"},
        {DriverPlace::outerRepository, "outer repository's submodule"},
    };
    for (const auto& [place, name] : places) {
        HiddenDriverRepo repo(place);
        // The fixture is real: plain git runs the driver.
        repo.git({QStringLiteral("status"), QStringLiteral("--porcelain")}, false, repo.shown);
        ASSERT_EQ(repo.markers(), QStringList{QStringLiteral("ran-clean")}) << name;
        repo.clearMarkers();
        MarkerRepo::postdateAt({repo.touched});

        // git reads the folder the program shows, or fails there: never the
        // repository around a ".git" it would pass over.
        const bool failsThere = place == DriverPlace::outerRepository;
        const std::expected<RepoStatus, QString> status = QCoro::waitFor(Git::readStatus(repo.shown));
        EXPECT_EQ(status.has_value(), !failsThere) << name;
        const Git::Result diff = QCoro::waitFor(Git::runCapturingErrors({QStringLiteral("diff")}, repo.shown));
        EXPECT_EQ(diff.status, failsThere ? 128 : 0) << name << ": " << diff.output.toStdString();
        Git::shared().refresh(repo.shown);
        EXPECT_TRUE(waitUntil([&] {
            return failsThere ? Git::shared().statusFailure(repo.shown).has_value()
                              : Git::shared().status(repo.shown).has_value();
        }, 20000)) << name;
        EXPECT_EQ(repo.markers(), QStringList()) << name;
    }
}

// Drivers whose names "-c" can't carry (an "=", bytes outside UTF-8, the
// empty name), in a repository and in a submodule's own configuration, each
// with a filter and a diff program that leave a marker, and a file of each
// changed so that git runs them.
class OddNamesRepo : public MarkerRepo {
public:
    OddNamesRepo()
    {
        const QString lib = outside(QStringLiteral("lib"));
        QDir().mkpath(lib);
        git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")}, false, lib);
        writeAt(lib + QStringLiteral("/.gitattributes"), "s.txt filter=s=t diff=s=t\nf.txt filter=\xfe diff=\xfe\n");
        for (const char* name : {"s.txt", "f.txt"})
            writeAt(lib + u'/' + QLatin1String(name), "one\n");
        git({QStringLiteral("add"), QStringLiteral("-A")}, false, lib);
        git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("lib")}, false, lib);

        write(QStringLiteral(".gitattributes"),
              "eq.txt filter=a=b diff=a=b\nff.txt filter=\xff diff=\xff\nempty.txt filter= diff=\n");
        for (const char* name : {"eq.txt", "ff.txt", "empty.txt"})
            write(QLatin1String(name), "one\n");
        git({QStringLiteral("submodule"), QStringLiteral("add"), QStringLiteral("-q"), lib, QStringLiteral("lib")});
        commitAll();

        const QByteArray mark = QFile::encodeName(markerScript());
        const auto configure = [&](const QString& gitFolder, std::initializer_list<std::pair<QByteArray, const char*>> drivers) {
            QFile config(gitFolder + QStringLiteral("/config"));
            ASSERT_TRUE(config.open(QIODevice::Append));
            for (const auto& [name, role] : drivers) {
                config.write("[filter \"" + name + "\"]\n\tclean = " + mark + ' ' + role + '\n');
                config.write("[diff \"" + name + "\"]\n\ttextconv = " + mark + ' ' + role + "-textconv\n\tcommand = "
                             + mark + ' ' + role + "-command\n");
            }
        };
        configure(path(QStringLiteral(".git")), {{"a=b", "eq"}, {"\xff", "ff"}, {"", "empty"}});
        configure(git({QStringLiteral("rev-parse"), QStringLiteral("--absolute-git-dir")}, false,
                      path(QStringLiteral("lib"))).trimmed(),
                  {{"s=t", "sub-eq"}, {"\xfe", "sub-fe"}});

        postdate({"eq.txt", "ff.txt", "empty.txt", "lib/s.txt", "lib/f.txt"});
        write(QStringLiteral("eq.txt"), "one changed\n");
        write(QStringLiteral("ff.txt"), "one changed\n");
        write(QStringLiteral("empty.txt"), "one changed\n");
    }
};

TEST(GitSafetyTest, ReadsRunNoDriverWhateverItsName)
{
    OddNamesRepo repo;
    const QString root = repo.root();

    // The fixture is real: plain git runs the drivers of every name.
    repo.git({QStringLiteral("status"), QStringLiteral("--porcelain")});
    repo.git({QStringLiteral("diff")});
    for (const char* role : {"ran-eq", "ran-ff", "ran-empty", "ran-sub-eq", "ran-sub-fe", "ran-eq-command"})
        EXPECT_TRUE(repo.markers().contains(QLatin1String(role)))
            << role << " in " << repo.markers().join(u' ').toStdString();
    repo.clearMarkers();

    const std::expected<RepoStatus, QString> status = QCoro::waitFor(Git::readStatus(root));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->changedPaths.value(repo.path(QStringLiteral("eq.txt"))), RepoStatus::Change::modified);
    for (const char* name : {"eq.txt", "ff.txt", "empty.txt"}) {
        const QString diff = QCoro::waitFor(Git::diff(fileEntry(name, RepoStatus::Change::modified), root)).value_or(QString());
        EXPECT_TRUE(diff.contains(QStringLiteral("+one changed"))) << name << ": " << diff.toStdString();
    }
    QCoro::waitFor(Git::diff({QStringLiteral("lib"), RepoStatus::Change::modified, false, true}, root)).value_or(QString());
    Git::shared().refresh(root);
    ASSERT_TRUE(waitUntil([&] { return Git::shared().status(root).has_value(); }, 20000));
    EXPECT_EQ(repo.markers(), QStringList()) << repo.markers().join(u' ').toStdString();

    // The settings reach git whole: an "=" in a key stays in the key.
    const Git::Result listed = GitProcess::run(Git::executable(),
        {QStringLiteral("config"), QStringLiteral("--show-scope"), QStringLiteral("--get-regexp"),
         QStringLiteral("^filter\\.a=b\\.")}, root);
    EXPECT_TRUE(listed.output.contains(QStringLiteral("command\tfilter.a=b.clean"))) << listed.output.toStdString();
    EXPECT_EQ(repo.markers(), QStringList()) << repo.markers().join(u' ').toStdString();
}

// The user's own GIT_CONFIG_COUNT settings stay in force beside the runner's;
// a count git refuses runs no git but the listing of the drivers, which
// gives git's reason; and GIT_CONFIG hides no driver.
TEST(GitSafetyTest, InheritedEnvironmentSettingsStayBesideTheOverrides)
{
    OddNamesRepo repo;
    struct Restore {
        ~Restore()
        {
            for (const char* name : {"GIT_CONFIG_COUNT", "GIT_CONFIG_KEY_0", "GIT_CONFIG_VALUE_0", "GIT_CONFIG_KEY_1",
                                     "GIT_CONFIG_VALUE_1", "GIT_CONFIG"})
                qunsetenv(name);
        }
    } restore;
    qputenv("GIT_CONFIG_KEY_0", "tollin.first");
    qputenv("GIT_CONFIG_VALUE_0", "kept");
    // A stale entry past the count, which the runner's own first setting replaces.
    qputenv("GIT_CONFIG_KEY_1", "filter.a=b.clean");
    qputenv("GIT_CONFIG_VALUE_1", QFile::encodeName(repo.markerScript()) + " stale");

    const struct {
        const char* count;
        int status;
        const char* output;
    } cases[] = {
        {"1", 0, "kept\n"},
        {"x", 128, "error: bogus count in GIT_CONFIG_COUNT"},
    };
    for (const auto& test : cases) {
        qputenv("GIT_CONFIG_COUNT", test.count);
        const Git::Result read = GitProcess::run(
            Git::executable(), {QStringLiteral("config"), QStringLiteral("tollin.first")}, repo.root());
        EXPECT_EQ(read.status, test.status) << test.count;
        EXPECT_TRUE(read.output.startsWith(QLatin1String(test.output))) << read.output.toStdString();
        QCoro::waitFor(Git::diff(fileEntry("eq.txt", RepoStatus::Change::modified), repo.root())).value_or(QString());
        EXPECT_EQ(repo.markers(), QStringList()) << test.count << ' ' << repo.markers().join(u' ').toStdString();
    }

    // GIT_CONFIG makes `git config` alone read another file: the listing of
    // the drivers still reads what the read does.
    qunsetenv("GIT_CONFIG_COUNT");
    const QString other = repo.outside(QStringLiteral("other.cfg"));
    {
        QFile empty(other);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    qputenv("GIT_CONFIG", QFile::encodeName(other));
    const QString diff = QCoro::waitFor(Git::diff(fileEntry("eq.txt", RepoStatus::Change::modified), repo.root())).value_or(QString());
    EXPECT_TRUE(diff.contains(QStringLiteral("+one changed"))) << diff.toStdString();
    EXPECT_EQ(repo.markers(), QStringList()) << repo.markers().join(u' ').toStdString();
}

// A commit carrying a signature, in a repository that asks for signatures
// to be shown and names its own program to check them.
TEST(GitSafetyTest, ReadsRunNoSignatureProgramTheRepositoryNames)
{
    GitTestRepo repo;
    const QString marker = repo.outside(QStringLiteral("ran-signature"));
    const QString script = repo.outside(QStringLiteral("verify.sh"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\ntouch \"" + QFile::encodeName(marker) + "\"\nexit 1\n");
    file.close();
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    repo.write(QStringLiteral("a.txt"), "a\n");
    repo.commitAll(QStringLiteral("signed"));
    QByteArray commit = repo.git({QStringLiteral("cat-file"), QStringLiteral("commit"), QStringLiteral("HEAD")}).toUtf8();
    const qsizetype body = commit.indexOf("\n\n");
    commit.insert(body + 1, "gpgsig -----BEGIN PGP SIGNATURE-----\n \n iQEzBAABCAAdFiEE\n -----END PGP SIGNATURE-----\n");
    QFile object(repo.outside(QStringLiteral("commit.txt")));
    ASSERT_TRUE(object.open(QIODevice::WriteOnly));
    object.write(commit);
    object.close();
    const QString signedCommit = repo.git({QStringLiteral("hash-object"), QStringLiteral("-t"), QStringLiteral("commit"),
                                           QStringLiteral("-w"), object.fileName()}).trimmed();
    repo.git({QStringLiteral("update-ref"), QStringLiteral("HEAD"), signedCommit});
    for (const char* key : {"gpg.program", "gpg.openpgp.program", "gpg.x509.program", "gpg.ssh.program"})
        repo.git({QStringLiteral("config"), QLatin1String(key), script});
    repo.git({QStringLiteral("config"), QStringLiteral("log.showSignature"), QStringLiteral("true")});

    // The fixture is real: plain git runs the program.
    repo.git({QStringLiteral("log"), QStringLiteral("-1")}, true);
    ASSERT_TRUE(QFile::exists(marker));
    ASSERT_TRUE(QFile::remove(marker));

    const QList<GitCommit> history =
        QCoro::waitFor(Git::log(repo.root(), std::nullopt, 10)).value_or(QList<GitCommit>());
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.constFirst().subject, QStringLiteral("signed"));
    const Git::Result shown = QCoro::waitFor(Git::runCapturingErrors(
        {QStringLiteral("show"), QStringLiteral("--stat"), QStringLiteral("HEAD")}, repo.root()));
    EXPECT_EQ(shown.status, 0);
    EXPECT_FALSE(QFile::exists(marker));
}

} // namespace
