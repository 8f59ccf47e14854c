#include "model/palette/PaletteRanking.h"
#include "support/FuzzyMatch.h"

#include "TreeBuilder.h"

#include <QDir>
#include <gtest/gtest.h>

namespace PaletteRanking {
inline void PrintTo(const Row& row, std::ostream* out)
{
    *out << int(row.kind) << ':' << row.folder.toStdString() << '#' << row.index;
}
inline void PrintTo(const Section& section, std::ostream* out)
{
    *out << section.title.toStdString() << " [";
    for (const Row& row : section.rows) {
        PrintTo(row, out);
        *out << ' ';
    }
    *out << ']';
}
} // namespace PaletteRanking

namespace {

using PaletteRanking::Row;
using PaletteRanking::Section;

Row rankFolder(const QString& url)
{
    return Row{.kind = Row::Kind::folder, .folder = url};
}

Row rankCommand(qsizetype index)
{
    return Row{.kind = Row::Kind::command, .folder = {}, .index = index};
}

Row rankFile(qsizetype index)
{
    return Row{.kind = Row::Kind::file, .folder = {}, .index = index};
}

FileItem rankedEntry(const QString& url, const QString& destination = {})
{
    FileItem item;
    item.url = url;
    item.destination = destination.isEmpty() ? url : destination;
    item.name = url.section(u'/', -1);
    return item;
}

QStringList sectionTitles(const QList<Section>& sections)
{
    QStringList result;
    for (const Section& section : sections)
        result.append(section.title);
    return result;
}

// Folder /r/0 … /r/(n-1), the first one highest.
QList<Frecency::Ranked> rankedFolders(int count, const QString& prefix = QStringLiteral("/r/f"))
{
    QList<Frecency::Ranked> ranked;
    for (int index = 0; index < count; ++index)
        ranked.append({prefix + QString::number(index), double(count - index)});
    return ranked;
}

PaletteRanking::SearchInput rankInput(const QString& query)
{
    PaletteRanking::SearchInput in;
    in.query = query;
    in.home = QStringLiteral("/home/ann");
    in.currentFolder = QStringLiteral("/here");
    return in;
}

} // namespace

TEST(PaletteRankingTest, FrecencyBonusAndDisplayPaths)
{
    EXPECT_EQ(PaletteRanking::frecencyBonus(1), 150);
    EXPECT_EQ(PaletteRanking::frecencyBonus(3), 300);
    EXPECT_EQ(PaletteRanking::frecencyBonus(2), 237); // 150 × log2(3) = 237.7, truncated
    const QString home = QStringLiteral("/home/ann");
    const struct {
        const char* path;
        const char* shown;
    } cases[] = {
        {"/home/ann", "~"},
        {"/home/ann/", "~"},
        {"/home/ann/Documents", "~/Documents"},
        {"/home/ann/a/../b/./c/", "~/b/c"},
        {"/home/annex", "/home/annex"},
        {"/usr/lib", "/usr/lib"},
        {"/", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PaletteRanking::abbreviate(QString::fromUtf8(c.path), home), QString::fromUtf8(c.shown)) << c.path;
}

TEST(PaletteRankingTest, PlacesCoverThemselvesAndWhatLiesInside)
{
    const QStringList places{QStringLiteral("/home/ann/Documents"), QStringLiteral("/media")};
    EXPECT_TRUE(PaletteRanking::isWithinAny(QStringLiteral("/home/ann/Documents"), places));
    EXPECT_TRUE(PaletteRanking::isWithinAny(QStringLiteral("/home/ann/Documents/x/y"), places));
    EXPECT_TRUE(PaletteRanking::isWithinAny(QStringLiteral("/media/usb"), places));
    EXPECT_FALSE(PaletteRanking::isWithinAny(QStringLiteral("/home/ann"), places));
    EXPECT_FALSE(PaletteRanking::isWithinAny(QStringLiteral("/home/ann/Documents Old"), places));
}

TEST(PaletteRankingTest, EmptyQueryOffersRecentFoldersThenEveryCommand)
{
    // The current folder is the most frecent: it is left out and the next five follow.
    PaletteRanking::SearchInput in = rankInput({});
    in.frecent = rankedFolders(8);
    in.currentFolder = QStringLiteral("/r/f0");
    in.commands = {QStringLiteral("New Tab"), QStringLiteral("Close Tab")};
    const QList<Section> sections = PaletteRanking::search(in);
    ASSERT_EQ(sectionTitles(sections), QStringList({"Recent folders", "Commands"}));
    EXPECT_EQ(sections[0].rows, QList<Row>({rankFolder("/r/f1"), rankFolder("/r/f2"), rankFolder("/r/f3"), rankFolder("/r/f4"), rankFolder("/r/f5")}));
    EXPECT_EQ(sections[1].rows, QList<Row>({rankCommand(0), rankCommand(1)}));

    // No remembered folders: commands alone.
    in.frecent.clear();
    EXPECT_EQ(sectionTitles(PaletteRanking::search(in)), QStringList({"Commands"}));

    // Choosing a destination: twelve recent folders and no commands; nothing when only the current folder is known.
    in.destination = true;
    in.frecent = rankedFolders(20);
    const QList<Section> destination = PaletteRanking::search(in);
    ASSERT_EQ(sectionTitles(destination), QStringList({"Recent folders"}));
    EXPECT_EQ(destination[0].rows.size(), 12);
    in.frecent = {{QStringLiteral("/r/f0"), 1}};
    EXPECT_TRUE(PaletteRanking::search(in).isEmpty());
}

TEST(PaletteRankingTest, QueryRanksFoldersCommandsAndItems)
{
    struct Case {
        const char* name;
        QString query;
        QList<Frecency::Ranked> frecent;
        QStringList nearby;
        QStringList projects;
        QStringList commands;
        QList<FileItem> items;
        bool destination = false;
        QList<Section> expected;
    };
    const QString home = QStringLiteral("/home/ann");
    QList<FileItem> many;
    for (int index = 0; index < 5002; ++index)
        many.append(rankedEntry(QStringLiteral("/here/zz") + QString::number(index)));
    many[5001].name = QStringLiteral("needle");
    QList<FileItem> tail = many;
    tail[4999].name = QStringLiteral("needle");

    const Case cases[] = {
        {"nothing matches", QStringLiteral("qqq"), rankedFolders(3), {QStringLiteral("/n/a")}, {}, {QStringLiteral("New Tab")},
         {rankedEntry(QStringLiteral("/here/a.txt"))}, false, {}},
        {"a remembered folder that is also nearby is listed once, and keeps its bonus ahead of a better bare match",
         QStringLiteral("proj"), {Frecency::Ranked{QStringLiteral("/x/old-proj"), 1e6}},
         {QStringLiteral("/x/old-proj"), QStringLiteral("/proj")}, {QStringLiteral("/x/old-proj")}, {}, {}, false,
         {{QStringLiteral("Folders"), {rankFolder("/x/old-proj"), rankFolder("/proj")}}}},
        {"a command matching better than every folder comes first", QStringLiteral("tab"), {},
         {QStringLiteral("/t/x/a/b")}, {}, {QStringLiteral("Tab"), QStringLiteral("Close it")}, {}, false,
         {{QStringLiteral("Commands"), {rankCommand(0)}}, {QStringLiteral("Folders"), {rankFolder("/t/x/a/b")}}}},
        {"equal best scores keep Folders first", QStringLiteral("abc"), {}, {QStringLiteral("/home/ann/abc")}, {},
         {QStringLiteral("~/abc")}, {}, false,
         {{QStringLiteral("Folders"), {rankFolder("/home/ann/abc")}}, {QStringLiteral("Commands"), {rankCommand(0)}}}},
        {"an item whose destination is a shown folder is left out of the folder's items", QStringLiteral("docs"), {},
         {QStringLiteral("/d/docs")}, {}, {},
         {rankedEntry(QStringLiteral("/here/docs"), QStringLiteral("/d/docs")), rankedEntry(QStringLiteral("/here/docs.txt"))}, false,
         {{QStringLiteral("In this folder"), {rankFile(1)}}, {QStringLiteral("Folders"), {rankFolder("/d/docs")}}}},
        {"only the first 5,000 items are searched", QStringLiteral("needle"), {}, {}, {}, {}, many, false, {}},
        {"the 5,000th item is searched", QStringLiteral("needle"), {}, {}, {}, {}, tail, false,
         {{QStringLiteral("In this folder"), {rankFile(4999)}}}},
        {"a destination takes folders only, twelve at most", QStringLiteral("f"), rankedFolders(20), {}, {},
         {QStringLiteral("fff")}, {rankedEntry(QStringLiteral("/here/f"))}, true,
         {{QStringLiteral("Folders"),
           {rankFolder("/r/f0"), rankFolder("/r/f1"), rankFolder("/r/f2"), rankFolder("/r/f3"), rankFolder("/r/f4"), rankFolder("/r/f5"),
            rankFolder("/r/f6"), rankFolder("/r/f7"), rankFolder("/r/f8"), rankFolder("/r/f9"), rankFolder("/r/f10"), rankFolder("/r/f11")}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaletteRanking::SearchInput in = rankInput(c.query);
        in.home = home;
        in.frecent = c.frecent;
        in.nearby = c.nearby;
        in.projects = c.projects;
        in.commands = c.commands;
        in.items = c.items;
        in.destination = c.destination;
        EXPECT_EQ(PaletteRanking::search(in), c.expected);
    }
}

TEST(PaletteRankingTest, SectionsHoldAtMostTheirRowsAndCommandsKeepCatalogOrderOnTies)
{
    PaletteRanking::SearchInput in = rankInput(QStringLiteral("x"));
    for (int index = 0; index < 10; ++index) {
        in.nearby.append(QStringLiteral("/x") + QString::number(index));
        in.commands.append(QStringLiteral("x") + QString::number(index));
        in.items.append(rankedEntry(QStringLiteral("/here/x") + QString::number(index)));
    }
    const QList<Section> sections = PaletteRanking::search(in);
    ASSERT_EQ(sections.size(), 3);
    const auto named = [&sections](const char* title) {
        for (const Section& section : sections) {
            if (section.title == QLatin1String(title))
                return section.rows;
        }
        return QList<Row>();
    };
    EXPECT_EQ(named("Folders").size(), 6);
    EXPECT_EQ(named("In this folder").size(), 5);
    EXPECT_EQ(named("Commands"), QList<Row>({rankCommand(0), rankCommand(1), rankCommand(2), rankCommand(3), rankCommand(4), rankCommand(5)}));
}

TEST(PaletteRankingTest, PathModeListsTheTypedFoldersSubfolders)
{
    TempTree home(QStringLiteral("Documents/\nDownloads/\nMusic/\n.config/\n.cache/\nfile2/\nfile10/\nnotes.txt\n"
                                 "linked -> Music\nDocuments/Work/\n"));
    const QString root = home.root();
    const auto rows = [&](const QString& query) {
        const QList<Section> sections = PaletteRanking::path(query, root);
        EXPECT_EQ(sectionTitles(sections), QStringList({"Go to path · Tab completes"}));
        QStringList shown;
        for (const Row& row : sections.value(0).rows)
            shown.append((row.kind == Row::Kind::goTo ? QStringLiteral("go ") : QString()) +
                         PaletteRanking::abbreviate(row.folder, root));
        return shown;
    };
    EXPECT_EQ(rows(QStringLiteral("~/")), QStringList({"go ~", "~/Documents", "~/Downloads", "~/file2", "~/file10",
                                                        "~/linked", "~/Music"}));
    const QStringList doMatches = rows(QStringLiteral("~/do"));
    EXPECT_EQ(doMatches.mid(0, 2), QStringList({"~/Documents", "~/Downloads"}));
    EXPECT_FALSE(doMatches.contains(QStringLiteral("go ~")));
    const QStringList hidden = rows(QStringLiteral("~/.c"));
    EXPECT_TRUE(hidden.contains(QStringLiteral("~/.config")));
    EXPECT_TRUE(hidden.contains(QStringLiteral("~/.cache")));
    EXPECT_EQ(rows(QStringLiteral("~/Documents/")), QStringList({"go ~/Documents", "~/Documents/Work"}));
    EXPECT_EQ(rows(QStringLiteral("~/nothing/")), QStringList());
    EXPECT_EQ(rows(QStringLiteral("~/zzz")), QStringList());
    // "~" alone offers the home folder among its parent's subfolders, and no go-to row.
    EXPECT_TRUE(rows(QStringLiteral("~")).contains(QStringLiteral("~")));
    EXPECT_FALSE(rows(QStringLiteral("~")).contains(QStringLiteral("go ~")));
    // The root folder.
    const QStringList top = rows(QStringLiteral("/"));
    ASSERT_FALSE(top.isEmpty());
    EXPECT_EQ(top.front(), QStringLiteral("go /"));
    EXPECT_TRUE(top.contains(QStringLiteral("/usr")));
}

TEST(PaletteRankingTest, PathModeShowsFiftySubfoldersAtMost)
{
    TempTree tree;
    QString description;
    for (int index = 0; index < 80; ++index)
        description += QStringLiteral("d%1/\n").arg(index, 2, 10, QLatin1Char('0'));
    tree.add(description);
    const QList<Section> sections = PaletteRanking::path(tree.root() + u'/', QDir::homePath());
    ASSERT_EQ(sections.size(), 1);
    ASSERT_EQ(sections[0].rows.size(), 51);
    EXPECT_EQ(sections[0].rows[1].folder, tree.path(QStringLiteral("d00")));
    EXPECT_EQ(sections[0].rows[50].folder, tree.path(QStringLiteral("d49")));
}

TEST(PaletteRankingTest, TypedFoldersAreExistingDirectories)
{
    TempTree tree(QStringLiteral("a/b/\nfile.txt\nlink -> a\n"));
    const QString home = tree.root();
    EXPECT_EQ(PaletteRanking::typedFolder(QStringLiteral("~/a/b/"), home), tree.path(QStringLiteral("a/b")));
    EXPECT_EQ(PaletteRanking::typedFolder(QStringLiteral("~/a/b/../"), home), tree.path(QStringLiteral("a")));
    EXPECT_EQ(PaletteRanking::typedFolder(QStringLiteral("~/link"), home), tree.path(QStringLiteral("link")));
    EXPECT_EQ(PaletteRanking::typedFolder(QStringLiteral("~"), home), home);
    EXPECT_EQ(PaletteRanking::typedFolder(QStringLiteral("~/file.txt"), home), std::nullopt);
    EXPECT_EQ(PaletteRanking::typedFolder(QStringLiteral("~/missing"), home), std::nullopt);
    EXPECT_EQ(PaletteRanking::typedFolder(QStringLiteral("a/b"), home), std::nullopt);
    EXPECT_EQ(PaletteRanking::typedFolder(QStringLiteral("~root"), home), QStringLiteral("/root"));
}

TEST(PaletteRankingTest, ProjectsAreFilteredByTheirFolderName)
{
    const QStringList projects{QStringLiteral("/c/web"), QStringLiteral("/c/api-server"), QStringLiteral("/api/tools"),
                               QStringLiteral("/c/apix")};
    const QList<Section> all = PaletteRanking::projects({}, projects, QStringLiteral("T"));
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].title, QStringLiteral("T"));
    EXPECT_EQ(all[0].rows, QList<Row>({rankFolder("/c/web"), rankFolder("/c/api-server"), rankFolder("/api/tools"), rankFolder("/c/apix")}));
    const QList<Section> api = PaletteRanking::projects(QStringLiteral("api"), projects, QStringLiteral("T"));
    ASSERT_EQ(api[0].rows.size(), 2); // "/api/tools" matches by its path only
    EXPECT_TRUE(api[0].rows.contains(rankFolder("/c/api-server")));
    EXPECT_TRUE(api[0].rows.contains(rankFolder("/c/apix")));
    EXPECT_TRUE(PaletteRanking::projects(QStringLiteral("qqq"), projects, QStringLiteral("T"))[0].rows.isEmpty());
}
