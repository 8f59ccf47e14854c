#include "platform/settings/AppPaths.h"

#include <gtest/gtest.h>

#include <pwd.h>

TEST(AppPathsTilde, ExpandsTheHomeFolderAndOtherUsersHomes)
{
    const passwd* root = ::getpwuid(0);
    ASSERT_TRUE(root && root->pw_dir);
    const QString rootHome = QString::fromLocal8Bit(root->pw_dir);
    const QString rootName = QString::fromLocal8Bit(root->pw_name);
    struct Case {
        QString path;
        QString home;
        QString expanded;
    };
    const QList<Case> cases{
        {"~", "/home/ann", "/home/ann"},
        {"~/", "/home/ann/", "/home/ann/"},
        {"~/notes/a.md", "/home/ann", "/home/ann/notes/a.md"},
        {"~/x", "/", "/x"},
        {"~" + rootName, "/home/ann", rootHome},
        {"~" + rootName + "/x", "/home/ann", rootHome + "/x"},
        {"~no-such-user-here/x", "/home/ann", "~no-such-user-here/x"},
        {"/srv/~/x", "/home/ann", "/srv/~/x"},
        {"a~b", "/home/ann", "a~b"},
        {"", "/home/ann", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppPaths::expandingTilde(c.path, c.home), c.expanded) << c.path.toStdString();
}
