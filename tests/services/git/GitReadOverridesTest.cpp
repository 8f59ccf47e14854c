#include "services/git/GitReadOverrides.h"

#include "GitTestRepo.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Overrides = std::expected<QList<GitProcess::ConfigSetting>, QString>;

QList<GitProcess::ConfigSetting> switchedOff(const QByteArray& name)
{
    return {{"filter." + name + ".clean", ""},
            {"filter." + name + ".smudge", ""},
            {"filter." + name + ".process", ""},
            {"filter." + name + ".required", "false"}};
}

} // namespace

TEST(GitReadOverridesTest, FilterOverridesOfTheRepositoryOnlyNamedByTheirBytes)
{
    const auto listing = [](std::initializer_list<std::pair<const char*, QByteArray>> entries) {
        QByteArray bytes;
        for (const auto& [scope, entry] : entries)
            bytes += QByteArray(scope) + '\0' + entry + '\0';
        return bytes;
    };

    EXPECT_EQ(GitReadOverrides::filterOverrides(QByteArray()), Overrides());
    EXPECT_EQ(GitReadOverrides::filterOverrides(listing({{"global", "filter.lfs.clean\ngit-lfs clean -- %f"},
                                                         {"system", "filter.lfs.process\ngit-lfs filter-process"},
                                                         {"command", "filter.mine.clean\ncat"}})),
              Overrides());
    EXPECT_EQ(GitReadOverrides::filterOverrides(listing({{"local", "filter.evil.clean\ntouch x"},
                                                         {"global", "filter.lfs.clean\ngit-lfs clean"},
                                                         {"local", "filter.evil.smudge\ntouch y"},
                                                         {"worktree", "filter.Odd.Name.process\nrun"},
                                                         {"local", "filter.bare.clean"},
                                                         {"local", "filter.nameless\nx"},
                                                         {"local", "filter.a=b.clean\nx"},
                                                         {"local", "filter.\xff.clean\nx"},
                                                         {"local", "filter..clean\nx"},
                                                         {"local", "filter.x.clean=y.smudge\nx"}})),
              Overrides(switchedOff("evil") + switchedOff("Odd.Name") + switchedOff("bare") + switchedOff("a=b")
                        + switchedOff("\xff") + switchedOff("") + switchedOff("x.clean=y")));

    // A name the environment can't carry: nothing to run git with.
    const QByteArray huge(200 * 1024, 'n');
    EXPECT_EQ(GitReadOverrides::filterOverrides(listing({{"local", "filter.evil.clean\nx"},
                                                         {"local", "filter." + huge + ".clean\nx"}})),
              Overrides(std::unexpected(GitReadOverrides::unswitchableFilterMessage())));
}

TEST(GitReadOverridesTest, SparesTheDriverListingOnlyWhenTheRepositoryConfigCannotDefineOne)
{
    const struct {
        const char* config;      // nullptr: no file
        const char* worktree;    // nullptr: no file
        bool gitIsFolder;
        bool mayDefine;
    } cases[] = {
        {"[core]\n\tbare = false\n", nullptr, true, false},
        {"[core]\n\tbare = false\n", "[core]\n\tsparseCheckout = true\n", true, false},
        {nullptr, nullptr, true, true}, // no config: let git say
        {"[filter \"x\"]\n\tclean = touch m\n", nullptr, true, true},
        {"[FILTER \"x\"]\n\tclean = touch m\n", nullptr, true, true},
        {"[Filter.x]\n\tclean = touch m\n", nullptr, true, true},
        {"[include]\n\tpath = ../other.cfg\n", nullptr, true, true},
        {"[includeIf \"gitdir:/\"]\n\tpath = x\n", nullptr, true, true},
        {"[core]\n", "[filter \"w\"]\n\tsmudge = x\n", true, true},
        // ".git" is a file naming the folder, as a submodule's does
        {"[core]\n\tworktree = ../../sub\n", nullptr, false, false},
        {"[core]\n\tworktree = ../../sub\n[filter \"x\"]\n\tclean = touch m\n", nullptr, false, true},
        {nullptr, "[core]\n", false, true}, // a linked worktree's folder: git reads the main one's config
    };
    for (const auto& c : cases) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString git = root.path() + (c.gitIsFolder ? QStringLiteral("/.git") : QStringLiteral("/modules/sub"));
        ASSERT_TRUE(QDir().mkpath(git));
        for (const auto& [name, text] : {std::pair{"/config", c.config}, {"/config.worktree", c.worktree}}) {
            if (!text)
                continue;
            QFile file(git + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        if (!c.gitIsFolder) {
            QFile file(root.path() + QStringLiteral("/.git"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("gitdir: modules/sub\n");
        }
        EXPECT_EQ(GitReadOverrides::localConfigMayDefineFilters(root.path()), c.mayDefine)
            << (c.config ? c.config : "(none)") << " / " << (c.worktree ? c.worktree : "(none)");
    }
    QTemporaryDir notARepository;
    EXPECT_TRUE(GitReadOverrides::localConfigMayDefineFilters(notARepository.path()));
    QTemporaryDir leadsNowhere;
    QFile gitFile(leadsNowhere.path() + QStringLiteral("/.git"));
    ASSERT_TRUE(gitFile.open(QIODevice::WriteOnly));
    gitFile.write("gitdir: /elsewhere\n");
    gitFile.close();
    EXPECT_TRUE(GitReadOverrides::localConfigMayDefineFilters(leadsNowhere.path()));
    QTemporaryDir configIsAFolder;
    ASSERT_TRUE(QDir().mkpath(configIsAFolder.path() + QStringLiteral("/.git/config")));
    EXPECT_TRUE(GitReadOverrides::localConfigMayDefineFilters(configIsAFolder.path()));
}

// What git lists is what is switched off, the fixed options first; outside a
// repository there is nothing to read, and git's reason is the answer.
TEST(GitReadOverridesTest, AsksGitForTheRepositorysDrivers)
{
    GitTestRepo repo;
    repo.write(QStringLiteral("a.txt"), "a\n");
    repo.commitAll();
    const auto asked = [&](const QString& folder) {
        return GitReadOverrides::ask(*Git::executable(), {QStringLiteral("-c"), QStringLiteral("core.quotepath=off")},
                                     folder);
    };
    const std::expected<GitReadOverrides, Git::Result> plain = asked(repo.root());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->options, GitReadOverrides::fixedOptions());
    EXPECT_TRUE(plain->settings.isEmpty());

    repo.git({QStringLiteral("config"), QStringLiteral("filter.evil.clean"), QStringLiteral("touch x")});
    const std::expected<GitReadOverrides, Git::Result> defined = asked(repo.root());
    ASSERT_TRUE(defined);
    EXPECT_EQ(defined->settings, switchedOff("evil"));

    // A folder git looks no further up from.
    const QString plainFolder = repo.outside(QStringLiteral("plain"));
    ASSERT_TRUE(QDir().mkpath(plainFolder));
    qputenv("GIT_CEILING_DIRECTORIES", QFile::encodeName(QDir::cleanPath(repo.outside(QString()))));
    const auto restore = qScopeGuard([] { qunsetenv("GIT_CEILING_DIRECTORIES"); });
    const std::expected<GitReadOverrides, Git::Result> nowhere = asked(plainFolder);
    ASSERT_FALSE(nowhere);
    EXPECT_EQ(nowhere.error().status, 128);
    EXPECT_TRUE(nowhere.error().output.contains(QStringLiteral("not a git repository")))
        << nowhere.error().output.toStdString();
}
