/*
 * Runs wiki name lookup, note creation and daily note planning against real folder trees, with
 * most checks on what may not leave the vault. The WikiVault fixture builds a new tree for each of
 * its tests, mixing files to be found with decoys that must stay unfound. Creation is checked both
 * by the returned path and by what is on disk afterwards. Daily note plans are compared as a path
 * plus the text for the note.
 */
#include "services/notes/DailyNotes.h"
#include "services/notes/Notes.h"

#include "QtPrinters.h"
#include "TestFiles.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Blocks until the lookup coroutine has finished, so the tests can stay plain functions. An empty
// optional means that nothing was found.
std::optional<QString> resolveWiki(const QString& name, const QString& from)
{
    return QCoro::waitFor(Notes::resolve(name, from));
}

// The marker text tells a file that cannot be opened from one that is empty.
QByteArray readWikiFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct WikiVault : ::testing::Test {
    // Removed with the fixture object, which the framework creates anew for each test, so files
    // made by one test do not reach the next.
    QTemporaryDir root{QDir::homePath() + QStringLiteral("/wiki-XXXXXX")};
    QString v;
    void SetUp() override
    {
        // A fatal failure here skips the test body, which would otherwise run against a missing
        // tree.
        ASSERT_TRUE(root.isValid());
        v = root.path() + QStringLiteral("/vault");
        // This marker makes the folder a vault and so sets the limit for the tests below.
        ASSERT_TRUE(QDir().mkpath(v + "/.obsidian"));
        writeFile(v + "/notes/Note.md", "x");
        writeFile(v + "/notes/Local.md", "x");
        writeFile(v + "/deep/Projects/plan.md", "x");
        // A decoy: comparing only the end of the path text would also match "Projects/Plan" here.
        writeFile(v + "/deep/other-projects/Plan.md", "x");
        writeFile(v + "/Release 1.2", "x");
        writeFile(v + "/pics/photo.PNG", "x");
        writeFile(v + "/node_modules/Hidden.md", "x");
        writeFile(v + "/.hidden/Secret.md", "x");
        writeFile(root.path() + "/Outside.md", "x");
    }
};

TEST_F(WikiVault, Resolves)
{
    const QString note = v + "/notes/Note.md";
    // A heading without a name refers to the note itself.
    EXPECT_EQ(resolveWiki("#Heading", note), note);
    // Blanks around the name and the heading after "#" are dropped before the search, and .md is
    // added.
    EXPECT_EQ(resolveWiki(" Local#Heading ", note), v + "/notes/Local.md");
    EXPECT_EQ(resolveWiki("Projects/Plan", note), v + "/deep/Projects/plan.md");
    // A file with exactly the typed name is found although it has no .md ending.
    EXPECT_EQ(resolveWiki("Release 1.2", note), v + "/Release 1.2");
    EXPECT_EQ(resolveWiki("photo.png", note), v + "/pics/photo.PNG");
    // A relative path starts from the folder of the note, not from the top of the vault.
    EXPECT_EQ(resolveWiki("../deep/Projects/plan", note), v + "/deep/Projects/plan.md");
    // Skipped and hidden folders, and everything outside the vault, are never found.
    const LocalComputer computer(root.path());
    // Outside.md exists exactly where "../../Outside" points, so finding nothing there shows the
    // vault limit at work and not a missing file.
    for (const char* name : {"Hidden", "Secret", "../../Outside", "Outside", "/etc/passwd", "Missing"})
        EXPECT_EQ(resolveWiki(QString::fromUtf8(name), note), std::nullopt) << name;
}

TEST_F(WikiVault, WithoutAVaultSearchesTheNotesFolder)
{
    writeFile(root.path() + "/loose/sub/Plan.md", "x");
    writeFile(root.path() + "/other/Far.md", "x");
    const LocalComputer computer(root.path());
    // Without a vault the search covers the note's own folder and those below it. N.md is never
    // written: only its folder matters. The sibling folder "other" is out of reach.
    EXPECT_EQ(resolveWiki("Plan", root.path() + "/loose/N.md"), root.path() + "/loose/sub/Plan.md");
    EXPECT_EQ(resolveWiki("Far", root.path() + "/loose/N.md"), std::nullopt);
}

TEST_F(WikiVault, CreatesWithinTheVaultOnly)
{
    const QString note = v + "/x/Note.md";
    // Neither /x nor /x/Ideas exists yet, so creating the note also creates its folders.
    EXPECT_EQ(Notes::create("Ideas/New idea", note), v + "/x/Ideas/New idea.md");
    EXPECT_EQ(readWikiFile(v + "/x/Ideas/New idea.md"), "# New idea\n\n");
    // The heading is cut first. The ".2" then counts as an extension, so no .md is added and the
    // title inside the file is only "Release 1".
    EXPECT_EQ(Notes::create("Release 1.2#x", note), v + "/x/Release 1.2");
    EXPECT_EQ(readWikiFile(v + "/x/Release 1.2"), "# Release 1\n\n");
    // An existing file is never replaced.
    EXPECT_EQ(Notes::create("Ideas/New idea", note), std::nullopt);
    EXPECT_EQ(Notes::create("../notes/Local", note), std::nullopt);
    EXPECT_EQ(readWikiFile(v + "/notes/Local.md"), "x");
    // The first two names leave nothing once the heading is cut; the other two climb out of the
    // vault. The checks on disk below confirm that the refusal wrote no file.
    for (const char* name : {"", "#only", "../../Escaped", "/../../Escaped2"})
        EXPECT_EQ(Notes::create(QString::fromUtf8(name), note), std::nullopt) << name;
    EXPECT_FALSE(QFile::exists(root.path() + "/Escaped.md"));
    EXPECT_FALSE(QFile::exists(root.path() + "/Escaped2.md"));
    // Without a vault the note's folder bounds it.
    const QString loose = root.path() + "/loose/Note.md";
    EXPECT_EQ(Notes::create("Sub/A", loose), root.path() + "/loose/Sub/A.md");
    EXPECT_EQ(Notes::create("../B", loose), std::nullopt);
}

// The folder a new note lands in is judged with its symbolic links followed.
TEST_F(WikiVault, CreatesThroughLinksOnlyWithinTheVault)
{
    const QString r = root.path();
    ASSERT_TRUE(QDir().mkpath(r + "/outside"));
    ASSERT_TRUE(QDir().mkpath(v + "/x"));
    // Four links cover the cases: "out" leaves the vault, "in" stays inside it, "gone" points to
    // nothing, and "alias" enters the vault from outside.
    ASSERT_TRUE(QFile::link(r + "/outside", v + "/x/out"));
    ASSERT_TRUE(QFile::link(v + "/deep", v + "/x/in"));
    ASSERT_TRUE(QFile::link(r + "/missing", v + "/x/gone"));
    ASSERT_TRUE(QFile::link(v, r + "/alias"));
    const QString note = v + "/x/Note.md";

    struct Case {
        const char* name;
        QString from;
        std::optional<QString> created; // the path returned, none when refused
        QString lands;                  // where the file is (or must not be)
    };
    // A created path is returned as typed, through the link, while the file lands at the real
    // place: "in/Kept" comes back below /x/in but lies in /deep. For "out/Deeper/Away" the folder
    // itself is checked, so not even a folder may be made before the refusal. A note reached
    // through "alias" counts as inside the vault.
    const QList<Case> cases = {
        {"Plain", note, v + "/x/Plain.md", v + "/x/Plain.md"},
        {"../../Escaped", note, std::nullopt, r + "/Escaped.md"},
        {"out/Away", note, std::nullopt, r + "/outside/Away.md"},
        {"out/Deeper/Away", note, std::nullopt, r + "/outside/Deeper"},
        {"gone/Away", note, std::nullopt, r + "/missing"},
        {"in/Kept", note, v + "/x/in/Kept.md", v + "/deep/Kept.md"},
        {"in/Projects/New/Kept", note, v + "/x/in/Projects/New/Kept.md", v + "/deep/Projects/New/Kept.md"},
        {"Aliased", r + "/alias/x/Note.md", r + "/alias/x/Aliased.md", v + "/x/Aliased.md"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Notes::create(QString::fromUtf8(c.name), c.from), c.created);
        // Checks both directions: a returned path needs its file, and a refusal must leave nothing
        // behind.
        EXPECT_EQ(QFileInfo::exists(c.lands), c.created.has_value());
    }
}

TEST(DailyNotes, FormatsMomentPatterns)
{
    const QDateTime date(QDate(2026, 12, 12), QTime(9, 5));
    // Text in brackets is literal, but an unclosed bracket is an ordinary character and the tokens
    // after it still apply. Unsupported tokens such as "ss" or "Q" stay as typed, so "Do" gives
    // "12o". An apostrophe does not quote, unlike in Qt's own date patterns.
    const QList<std::pair<QString, QString>> cases = {
        {"YYYY-MM-DD", "2026-12-12"},
        {"[Journal] YYYY-MM-DD", "Journal 2026-12-12"},
        {"YYYY/MM/YYYY-MM-DD", "2026/12/2026-12-12"},
        {"dddd, MMMM D", "Saturday, December 12"},
        {"ddd MMM YY M D HH:mm", "Sat Dec 26 12 12 09:05"},
        {"YYYY-MM-DD ss", "2026-12-12 ss"},
        {"[Day's] D", "Day's 12"},
        {"it's D", "it's 12"},
        {"[YYYY D", "[2026 12"},
        {"Do Q W A hh", "12o Q W A hh"},
    };
    for (const auto& [pattern, expected] : cases)
        EXPECT_EQ(DailyNotes::format(date, pattern), expected) << pattern.toStdString();
}

TEST(DailyNotes, PlansFromTheVaultSettings)
{
    QTemporaryDir root(QDir::homePath() + QStringLiteral("/daily-XXXXXX"));
    ASSERT_TRUE(root.isValid());
    const QString r = root.path();
    const QDateTime date(QDate(2026, 12, 12), QTime(9, 5));
    // Built with the current locale instead of typed out, so the test holds on machines with other
    // language settings.
    const QString heading = QStringLiteral("# ") + QLocale().toString(QDate(2026, 12, 12), QLocale::LongFormat) + "\n\n";

    ASSERT_TRUE(QDir().mkpath(r + "/plain"));
    EXPECT_EQ(DailyNotes::plan(r + "/plain", date), (DailyNotes::Plan{r + "/plain/2026-12-12.md", heading}));

    ASSERT_TRUE(QDir().mkpath(r + "/git/.git"));
    ASSERT_TRUE(QDir().mkpath(r + "/git/src/deep"));
    // A folder with .git serves as the vault too: the note goes to its top, not to the folder
    // asked for.
    EXPECT_EQ(DailyNotes::plan(r + "/git/src/deep", date).url, r + "/git/2026-12-12.md");

    const QString v = r + "/v";
    writeFile(v + "/.obsidian/daily-notes.json", R"({"folder": "Daily"})");
    ASSERT_TRUE(QDir().mkpath(v + "/sub"));
    // The folder setting counts from the top of the vault, not from /sub.
    EXPECT_EQ(DailyNotes::plan(v + "/sub", date), (DailyNotes::Plan{v + "/Daily/2026-12-12.md", heading}));

    // A setting of the wrong type is ignored on its own; the format and the template beside it
    // still apply. The template is found without its .md ending.
    writeFile(v + "/.obsidian/daily-notes.json", R"({"folder": 3, "format": "DD.MM.YYYY", "template": "Templates/Daily"})");
    writeFile(v + "/Templates/Daily.md", "{{title}} {{date}} {{time}} {{date:YYYY}}");
    EXPECT_EQ(DailyNotes::plan(v + "/sub", date), (DailyNotes::Plan{v + "/12.12.2026.md", "12.12.2026 2026-12-12 09:05 {{date:YYYY}}"}));
    writeFile(v + "/.obsidian/daily-notes.json", R"({"template": "Templates/Daily.md", "format": "YYYY/MM/YYYY-MM-DD"})");
    // Slashes in the format make folders in the path, and the title placeholder keeps the whole
    // formatted text.
    EXPECT_EQ(DailyNotes::plan(v, date), (DailyNotes::Plan{v + "/2026/12/2026-12-12.md", "2026/12/2026-12-12 2026-12-12 09:05 {{date:YYYY}}"}));

    // A template that is not valid UTF-8 is passed over in favour of the default heading.
    writeFile(v + "/Templates/Daily.md", "\xff\xfe");
    EXPECT_EQ(DailyNotes::plan(v, date).text, heading);
    // Settings that would lead out of the vault fall back to the vault's own.
    writeFile(r + "/Outside.md", "outside {{title}}");
    writeFile(v + "/.obsidian/daily-notes.json", R"({"folder": "../elsewhere", "template": "../Outside"})");
    EXPECT_EQ(DailyNotes::plan(v + "/sub", date), (DailyNotes::Plan{v + "/2026-12-12.md", heading}));
    // The bracketed text would put a literal "../../" into the file name, so the format falls back
    // to the default as well.
    writeFile(v + "/.obsidian/daily-notes.json", R"({"folder": "/tmp", "format": "[../../]YYYY", "template": "/etc/hostname"})");
    EXPECT_EQ(DailyNotes::plan(v + "/sub", date), (DailyNotes::Plan{v + "/2026-12-12.md", heading}));
    writeFile(v + "/.obsidian/daily-notes.json", "not json");
    EXPECT_EQ(DailyNotes::plan(v + "/sub", date), (DailyNotes::Plan{v + "/2026-12-12.md", heading}));
}

} // namespace
