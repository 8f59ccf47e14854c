#include "platform/files/FileSystem.h"
#include "platform/files/FolderHandle.h"

#include "TreeBuilder.h"
#include "support/Paths.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Which folder refused a move, given the folders the process may not change:
// the one the item leaves is asked first, then the one it enters, then the
// item itself when it is a folder changing parents.
TEST(FileSystem, aRefusedMoveBlamesTheFolderThatRefused)
{
    TempTree tree(QStringLiteral("from/file.txt = f\nfrom/folder/\nto/"));
    const QString from = tree.path(QStringLiteral("from")), to = tree.path(QStringLiteral("to"));
    const QString file = tree.path(QStringLiteral("from/file.txt")), folder = tree.path(QStringLiteral("from/folder"));
    const struct {
        int code;
        QString item;
        QSet<QString> refusing;
        QString blamed;
    } cases[] = {
        {EPERM, file, {from}, from},
        {EACCES, file, {to}, to},
        {EACCES, file, {from, to}, from},
        {EACCES, folder, {folder}, folder},
        {EPERM, file, {}, from}, // a sticky folder keeps others' items
        {EACCES, file, {}, to},
    };
    for (const auto& entry : cases) {
        const QString target = Paths::appending(to, Paths::fileName(entry.item));
        const auto mayChange = [&](const QString& path) { return !entry.refusing.contains(path); };
        EXPECT_EQ(FileSystem::refusingFolder(entry.code, entry.item, target, mayChange), entry.blamed)
            << entry.code << ' ' << entry.item.toStdString();
    }
}

// A file system that refuses RENAME_NOREPLACE (NFS, CIFS, many FUSE file
// systems), put in for the renames of the file-system layer while it lives.
// It may refuse hard links too (FAT, exFAT), lose the answer of a link that
// landed (an NFS retry), see names that differ by case alone as one, refuse
// to unlink, and let another client act before each of its calls.
class RefusingFileSystem {
public:
    bool refusesLinks = false;
    bool losesLinkAnswers = false;
    bool ignoresCase = false;
    QString refusesUnlinking;
    // Told the call about to be made: "rename", "plain rename", "link", "unlink" or "lstat".
    std::function<void(const char* call)> beforeEachCall;

    RefusingFileSystem()
    {
        m_calls.renameat2 = [this](int folder, const char* from, const char* to, unsigned int flags) {
            called(flags & RENAME_NOREPLACE ? "rename" : "plain rename");
            if (flags & RENAME_NOREPLACE)
                return refuse(EINVAL);
            return ::renameat2(folder, resolved(from).constData(), folder, to, flags);
        };
        m_calls.linkat = [this](int folder, const char* from, const char* to) {
            called("link");
            if (refusesLinks)
                return refuse(EPERM);
            const QByteArray target = resolved(to);
            if (target != to)
                return refuse(EEXIST);
            const int done = ::linkat(folder, from, folder, to, 0);
            return done == 0 && losesLinkAnswers ? refuse(EEXIST) : done;
        };
        m_calls.unlinkat = [this](int folder, const char* name) {
            called("unlink");
            if (!refusesUnlinking.isEmpty() && Paths::encoded(refusesUnlinking) == name)
                return refuse(EACCES);
            return ::unlinkat(folder, resolved(name).constData(), 0);
        };
        m_calls.lstatat = [this](int folder, const char* name, struct stat* status) {
            called("lstat");
            return ::fstatat(folder, resolved(name).constData(), status, AT_SYMLINK_NOFOLLOW);
        };
        FileSystem::setRenameCalls(&m_calls);
    }
    ~RefusingFileSystem() { FileSystem::setRenameCalls(nullptr); }
    RefusingFileSystem(const RefusingFileSystem&) = delete;
    RefusingFileSystem& operator=(const RefusingFileSystem&) = delete;

    int calls() const { return m_count; }

private:
    void called(const char* call)
    {
        ++m_count;
        if (beforeEachCall)
            beforeEachCall(call);
    }
    static int refuse(int code)
    {
        errno = code;
        return -1;
    }
    // A name as a volume that ignores case finds it: the entry of its folder
    // that differs from it by case alone, else the name itself.
    QByteArray resolved(const char* name) const
    {
        const QString path = Paths::decoded(name);
        if (!ignoresCase || QFile::exists(path))
            return name;
        const QDir folder(Paths::parent(path));
        for (const QString& entry : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (entry.compare(Paths::fileName(path), Qt::CaseInsensitive) == 0)
                return Paths::encoded(folder.filePath(entry));
        }
        return name;
    }

    FileSystem::RenameCalls m_calls;
    int m_count = 0;
};

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Another client makes a file at the target at some moment of the rename:
// before each of the stand-in's calls in turn. Whenever its exclusive create
// succeeded, its bytes are still there at the end, and the renamed file's
// bytes are under one of the two names: with hard links nothing is ever
// replaced. Without them only the instant between the test of the name and
// the rename is left open, and the test shows exactly that one.
TEST(FileSystem, aRenameWithoutTheFlagNeverReplacesAnotherClientsFile)
{
    for (const bool withLinks : {true, false}) {
        for (int moment = 1;; ++moment) {
            SCOPED_TRACE((withLinks ? "links, the other client at call " : "no links, the other client at call ") +
                         std::to_string(moment));
            TempTree tree(QStringLiteral("a.txt = mine\n"));
            const QString from = tree.path(QStringLiteral("a.txt")), to = tree.path(QStringLiteral("b.txt"));
            RefusingFileSystem standIn;
            standIn.refusesLinks = !withLinks;
            bool made = false;
            bool beforePlainRename = false;
            standIn.beforeEachCall = [&](const char* call) {
                if (standIn.calls() != moment || made)
                    return;
                beforePlainRename = std::string_view(call) == "plain rename";
                const int fd = ::open(Paths::encoded(to).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                if (fd >= 0) {
                    made = ::write(fd, "theirs", 6) == 6;
                    ::close(fd);
                }
            };
            const int code = FileSystem::renameWithoutReplacing(AT_FDCWD, Paths::encoded(from).constData(),
                                                                Paths::encoded(to).constData());
            if (moment > standIn.calls())
                break;
            // The other client came between the test of the name and the plain rename.
            if (made && beforePlainRename) {
                EXPECT_FALSE(withLinks);
                EXPECT_EQ(code, 0);
                EXPECT_EQ(contentOf(to), "mine");
            } else if (made) {
                EXPECT_EQ(code, EEXIST);
                EXPECT_EQ(contentOf(to), "theirs");
                EXPECT_EQ(contentOf(from), "mine");
            } else if (!made) {
                EXPECT_EQ(code, 0);
                EXPECT_EQ(namesIn(tree.root()), QStringList{QStringLiteral("b.txt")});
                EXPECT_EQ(contentOf(to), "mine");
            }
        }
    }
}

// What each kind of file system without the flag makes of a rename: done,
// refused as taken, or taken back, and never a name lost.
TEST(FileSystem, aRenameWithoutTheFlagEndsAsANoReplaceRenameWould)
{
    struct Case {
        const char* name;
        QString tree;
        QString from, to;
        std::function<void(RefusingFileSystem&, const TempTree&)> setUp;
        int code;
        QStringList names;       // what the folder holds after
        QByteArray targetContent; // of `to` after
    };
    const auto noLinks = [](RefusingFileSystem& standIn, const TempTree&) { standIn.refusesLinks = true; };
    const Case cases[] = {
        {"a file, by link and unlink", QStringLiteral("a = A"), QStringLiteral("a"), QStringLiteral("b"), {}, 0,
         {QStringLiteral("b")}, "A"},
        {"a taken name", QStringLiteral("a = A\nb = B"), QStringLiteral("a"), QStringLiteral("b"), {}, EEXIST,
         {QStringLiteral("a"), QStringLiteral("b")}, "B"},
        {"a taken name, no links", QStringLiteral("a = A\nb = B"), QStringLiteral("a"), QStringLiteral("b"), noLinks, EEXIST,
         {QStringLiteral("a"), QStringLiteral("b")}, "B"},
        {"a file, no links", QStringLiteral("a = A"), QStringLiteral("a"), QStringLiteral("b"), noLinks, 0,
         {QStringLiteral("b")}, "A"},
        {"a folder, which links refuse", QStringLiteral("f/inner = I"), QStringLiteral("f"), QStringLiteral("g"), {}, 0,
         {QStringLiteral("g")}, "(none)"},
        {"a folder onto a taken name", QStringLiteral("f/inner = I\ng = G"), QStringLiteral("f"), QStringLiteral("g"), {}, EEXIST,
         {QStringLiteral("f"), QStringLiteral("g")}, "G"},
        {"a link whose answer was lost", QStringLiteral("a = A"), QStringLiteral("a"), QStringLiteral("b"),
         [](RefusingFileSystem& standIn, const TempTree&) { standIn.losesLinkAnswers = true; }, 0, {QStringLiteral("b")}, "A"},
        {"a change of case where case is ignored", QStringLiteral("Report = R"), QStringLiteral("Report"), QStringLiteral("report"),
         [](RefusingFileSystem& standIn, const TempTree&) { standIn.ignoresCase = true; }, 0, {QStringLiteral("report")}, "R"},
        {"another name of the same file", QStringLiteral("a = A"), QStringLiteral("a"), QStringLiteral("b"),
         [](RefusingFileSystem&, const TempTree& tree) {
             ASSERT_EQ(::link(Paths::encoded(tree.path(QStringLiteral("a"))).constData(),
                              Paths::encoded(tree.path(QStringLiteral("b"))).constData()), 0);
         },
         EEXIST, {QStringLiteral("a"), QStringLiteral("b")}, "A"},
        {"an old name that cannot go", QStringLiteral("a = A"), QStringLiteral("a"), QStringLiteral("b"),
         [](RefusingFileSystem& standIn, const TempTree& tree) { standIn.refusesUnlinking = tree.path(QStringLiteral("a")); },
         EACCES, {QStringLiteral("a")}, "(none)"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        TempTree tree(entry.tree);
        RefusingFileSystem standIn;
        if (entry.setUp)
            entry.setUp(standIn, tree);
        // Through a folder held open too: both roads rename alike.
        for (const bool held : {false, true}) {
            if (held) {
                if (entry.code != 0)
                    continue;
                ASSERT_TRUE(FileSystem::rename(tree.path(entry.to), tree.path(entry.from)));
                FileSystem::FolderHandle folder(tree.root());
                const auto done = folder.rename(entry.from, entry.to);
                EXPECT_EQ(done ? 0 : done.error().code, entry.code) << "held";
            } else {
                const auto done = FileSystem::rename(tree.path(entry.from), tree.path(entry.to));
                EXPECT_EQ(done ? 0 : done.error().code, entry.code);
            }
            EXPECT_EQ(namesIn(tree.root()), entry.names);
            EXPECT_EQ(contentOf(tree.path(entry.to)), entry.targetContent);
        }
    }
}

} // namespace
