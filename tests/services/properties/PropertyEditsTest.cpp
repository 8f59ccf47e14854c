#include "services/properties/FileProperties.h"

#include "EventLoop.h"
#include "QtPrinters.h"
#include "TestFiles.h"
#include "platform/files/ExtendedAttributes.h"
#include "platform/files/FileRewriter.h"
#include "support/UndoManager.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using PV = PropertyValue;
using Columns = FileProperties::FolderColumns;

struct ShownFailure {
    QString title;
    QString message;
    QString symbol;
};

class PropertyEdits : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileProperties::setFailureDialog([this](const QString& title, const QString& message, const QString& symbol) {
            failures.append({title, message, symbol});
        });
    }
    void TearDown() override { FileProperties::setFailureDialog({}); }
    QString note(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        writeFile(path, content);
        return path;
    }
    void load(const QList<FileItem>& items)
    {
        auto task = store.load(items);
        QCoro::waitFor(task);
    }
    // Waits for the edits' writes and the undo steps on their way.
    void settle()
    {
        ASSERT_TRUE(waitUntil([&] { return !store.isWriting() && !undo.isWaiting(); }));
    }
    QByteArray bytes(const QString& path) { return FileRewriter::read(path).value_or("<unreadable>"); }
    std::optional<PV> cached(const QString& url, const QString& key)
    {
        const auto entry = store.values().constFind(url);
        if (entry == store.values().constEnd() || !entry->contains(key))
            return std::nullopt;
        return entry->value(key);
    }

    QTemporaryDir dir;
    FileProperties store{dir.filePath("columns.json")};
    UndoManager undo;
    QList<ShownFailure> failures;
};

TEST_F(PropertyEdits, SetWritesCachesAndUndoes)
{
    const QString a = note("a.md", "---\nstatus: Open\n---\nbody\n");
    load({FileItem(a)});
    const qint64 before = store.revision();

    store.set("status", PV::text("Done"), {a}, &undo);
    settle();
    EXPECT_EQ(bytes(a), "---\nstatus: Done\n---\nbody\n");
    EXPECT_EQ(cached(a, "status"), PV::text("Done"));
    EXPECT_EQ(store.revision(), before + 1);
    undo.closeImplicitGroup();
    EXPECT_EQ(undo.undoActionName(), "Set status");

    undo.undo();
    settle();
    EXPECT_EQ(bytes(a), "---\nstatus: Open\n---\nbody\n");
    EXPECT_EQ(cached(a, "status"), PV::text("Open"));
    EXPECT_EQ(undo.redoActionName(), "Set status");
    undo.redo();
    settle();
    EXPECT_EQ(cached(a, "status"), PV::text("Done"));

    // Removing the last key drops the file from the cache; an empty text is a value.
    store.set("status", std::nullopt, {a}, nullptr);
    settle();
    EXPECT_FALSE(store.values().contains(a));
    store.set("status", PV::text(""), {a}, nullptr);
    settle();
    EXPECT_EQ(cached(a, "status"), PV::text(""));

    // No files: nothing written, the revision still rises, an empty step is named.
    const qint64 now = store.revision();
    store.set("x", PV::text("y"), {}, &undo);
    settle();
    EXPECT_EQ(store.revision(), now + 1);
    undo.closeImplicitGroup();
    EXPECT_EQ(undo.undoActionName(), "Set x");
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(PropertyEdits, UndoOfANeverLoadedFileRestoresItsStoredValue)
{
    const QString a = note("a.md", "---\nstatus: Open\n---\n");
    store.set("status", PV::text("Done"), {a}, &undo);
    settle();
    undo.closeImplicitGroup();
    undo.undo();
    settle();
    EXPECT_EQ(bytes(a), "---\nstatus: Open\n---\n");
}

TEST_F(PropertyEdits, AFailureIsReportedOnceAndTheOthersAreWritten)
{
    const QString bad = note("bad.md", "---\na: 1\n---\n\xff");
    const QString good = note("good.md", "---\na: 1\n---\n");
    load({FileItem(bad), FileItem(good)});

    store.set("a", PV::number(2), {bad, good}, &undo);
    settle();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].title, "Couldn't set “a”");
    EXPECT_TRUE(failures[0].message.contains("bad.md"));
    EXPECT_EQ(failures[0].symbol, "exclamationmark.triangle");
    EXPECT_EQ(cached(bad, "a"), std::nullopt); // not UTF-8: never loaded, cache unchanged
    EXPECT_EQ(cached(good, "a"), PV::number(2));
    EXPECT_EQ(bytes(bad), "---\na: 1\n---\n\xff");

    undo.closeImplicitGroup();
    undo.undo();
    settle();
    EXPECT_EQ(bytes(good), "---\na: 1\n---\n");
    EXPECT_EQ(bytes(bad), "---\na: 1\n---\n\xff");
    EXPECT_EQ(failures.size(), 1); // the bad note was not changed: nothing to undo there
}

TEST_F(PropertyEdits, RenameMovesValuesAndSettings)
{
    const QString folder = dir.path();
    const FileItem a(note("a.md", "---\nold: 1\n---\n"));
    const FileItem b(note("b.md", "---\nother: x\n---\n"));
    load({a, b});
    store.update(folder, [](Columns& c) {
        c.shown = {"old", "other"};
        c.types.insert("old", PropertyType::number);
        c.options.insert("old", {"1"});
        c.widths = QHash<QString, double>{{"old", 200}};
    });

    store.rename("old", "new", folder, {a, b}, &undo);
    settle();
    EXPECT_EQ(bytes(a.url), "---\nnew: 1\n---\n");
    EXPECT_EQ(bytes(b.url), "---\nother: x\n---\n");
    const Columns settings = store.columns(folder);
    EXPECT_EQ(settings.shown, QStringList({"new", "other"}));
    EXPECT_EQ(settings.types.value("new"), PropertyType::number);
    EXPECT_FALSE(settings.types.contains("old"));
    EXPECT_EQ(settings.options.value("new"), QStringList({"1"}));
    EXPECT_EQ(settings.width("new"), 170); // widths keep naming the old key
    undo.closeImplicitGroup();
    EXPECT_EQ(undo.undoActionName(), "Rename old");
    undo.undo();
    settle();
    EXPECT_EQ(bytes(a.url), "---\nold: 1\n---\n");
    // The column follows the undo back to its old name, with its type and options.
    EXPECT_EQ(store.columns(folder).shown, QStringList({"old", "other"}));
    EXPECT_EQ(store.columns(folder).types.value("old"), PropertyType::number);
    EXPECT_FALSE(store.columns(folder).types.contains("new"));
    EXPECT_EQ(store.columns(folder).options.value("old"), QStringList({"1"}));
    EXPECT_EQ(undo.redoActionName(), "Rename old");
    undo.redo();
    settle();
    EXPECT_EQ(bytes(a.url), "---\nnew: 1\n---\n");
    EXPECT_EQ(store.columns(folder).shown, QStringList({"new", "other"}));
    EXPECT_EQ(store.columns(folder).types.value("new"), PropertyType::number);
    undo.undo();
    settle();
    EXPECT_EQ(store.columns(folder).shown, QStringList({"old", "other"}));

    // To its own key: nothing at all. Onto the key of a shown column: refused.
    const qint64 revision = store.revision();
    store.rename("old", "old", folder, {a, b}, &undo);
    settle();
    EXPECT_EQ(store.revision(), revision);
    store.rename("old", "other", folder, {a, b}, &undo);
    settle();
    EXPECT_EQ(store.revision(), revision);
    EXPECT_EQ(bytes(a.url), "---\nold: 1\n---\n");
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].title, "Couldn't rename “old”");
}

TEST_F(PropertyEdits, RenameOntoAKeyOnlyFilesHoldIsAllowedAndUndone)
{
    const QString folder = dir.path();
    const FileItem a(note("a.md", "---\nurl: 'https://example.org/?a=1'\n---\n"));
    const FileItem b(note("b.md", "---\nlink: x\n---\n"));
    load({a, b});
    store.update(folder, [](Columns& c) { c.shown = {"url"}; });

    // "link" is held by b but shown by no column: the rename goes through.
    store.rename("url", "link", folder, {a, b}, &undo);
    settle();
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(store.columns(folder).shown, QStringList({"link"}));
    EXPECT_EQ(cached(a.url, "link"), PV::text("https://example.org/?a=1"));
    undo.closeImplicitGroup();
    undo.undo();
    settle();
    // The value comes back as it was written, quotes and all.
    EXPECT_EQ(bytes(a.url), "---\nurl: 'https://example.org/?a=1'\n---\n");
    EXPECT_EQ(bytes(b.url), "---\nlink: x\n---\n");
    EXPECT_EQ(store.columns(folder).shown, QStringList({"url"}));

    // Renamed, renamed back by hand: each step undoes.
    store.rename("url", "link", folder, {a, b}, &undo);
    settle();
    undo.closeImplicitGroup();
    store.rename("link", "url", folder, {a, b}, &undo);
    settle();
    undo.closeImplicitGroup();
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(store.columns(folder).shown, QStringList({"url"}));
    EXPECT_EQ(cached(a.url, "url"), PV::text("https://example.org/?a=1"));
    undo.undo();
    settle();
    undo.undo();
    settle();
    EXPECT_EQ(bytes(a.url), "---\nurl: 'https://example.org/?a=1'\n---\n");
    EXPECT_EQ(store.columns(folder).shown, QStringList({"url"}));
}

// Undo puts back the bytes the edit replaced, wherever the key stood and
// however the note wrote it; redo puts back what the edit wrote.
TEST_F(PropertyEdits, UndoAndRedoPutBackTheFilesBytes)
{
    const QString folder = dir.path();
    struct Case {
        const char* name;
        QByteArray content;
        std::function<void(const FileItem&)> edit;
    };
    const QList<Case> cases = {
        {"tick on an empty note", "", [&](const FileItem& f) { store.set("done", PV::boolean(true), {f.url}, &undo); settle(); }},
        {"tick on a note without front matter", "# Plan\n",
         [&](const FileItem& f) { store.set("done", PV::boolean(true), {f.url}, &undo); settle(); }},
        {"set on an unclosed fence", "---\nx\n", [&](const FileItem& f) { store.set("s", PV::text("v"), {f.url}, &undo); settle(); }},
        {"crlf note", "---\r\na: 1\r\ns: 'q'\r\n---\r\nbody\r\n",
         [&](const FileItem& f) { store.set("s", PV::text("w"), {f.url}, &undo); settle(); }},
        {"deleted property in the middle", "---\na: 1\ns: \"x\"  \nb: 2\n---\n", [&](const FileItem& f) {
             store.set("s", std::nullopt, {f.url}, &undo);
             settle();
         }},
        {"deleted option of a block list", "---\na: 1\ns:\n  - x\n  - y\nb: 2\n---\n", [&](const FileItem& f) {
             store.deleteOption("s", "x", folder, {f}, &undo);
             settle();
         }},
        {"deleted only option", "---\ns: [ x ]\nb: 2\n---\n", [&](const FileItem& f) {
             store.deleteOption("s", "x", folder, {f}, &undo);
             settle();
         }},
        {"renamed option", "---\ns: 'x'\nb: 2\n---\n", [&](const FileItem& f) {
             store.renameOption("s", "x", "y", folder, {f}, &undo);
             settle();
         }},
        {"renamed property", "---\ns: <https://a.b/?q=1>\nb: 2\n---\n", [&](const FileItem& f) {
             store.rename("s", "t", folder, {f}, &undo);
             settle();
         }},
    };
    for (const Case& c : cases) {
        const FileItem item(note("case.md", c.content));
        load({item});
        c.edit(item);
        undo.closeImplicitGroup();
        const QByteArray edited = bytes(item.url);
        ASSERT_NE(edited, c.content) << c.name;
        undo.undo();
        settle();
        EXPECT_EQ(bytes(item.url), c.content) << c.name;
        EXPECT_EQ(store.values().value(item.url), FileProperties::readStored(item.url)) << c.name;
        undo.redo();
        settle();
        EXPECT_EQ(bytes(item.url), edited) << c.name;
        undo.undo();
        settle();
        EXPECT_EQ(bytes(item.url), c.content) << c.name;
        undo.removeAllActions();
    }
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(PropertyEdits, UndoLeavesAFileChangedSinceAlone)
{
    const QString a = note("a.md", "---\ns: old\n---\n");
    const QString b = note("b.md", "---\ns: old\n---\n");
    load({FileItem(a), FileItem(b)});
    store.set("s", PV::text("new"), {a, b}, &undo);
    settle();
    undo.closeImplicitGroup();
    writeFile(a, "---\ns: theirs\n---\n");

    undo.undo();
    settle();
    EXPECT_EQ(bytes(a), "---\ns: theirs\n---\n");
    EXPECT_EQ(bytes(b), "---\ns: old\n---\n");
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].title, "Couldn't set “s”");
    EXPECT_EQ(failures[0].message, "“a.md” has changed since this edit, so it was left as it is.");
    EXPECT_EQ(cached(b, "s"), PV::text("old"));
    EXPECT_EQ(cached(a, "s"), PV::text("theirs"));

    // Redo goes over the same check: b changed again meanwhile.
    writeFile(b, "---\ns: later\n---\n");
    undo.redo();
    settle();
    EXPECT_EQ(bytes(b), "---\ns: later\n---\n");
    EXPECT_EQ(failures.size(), 2);
}

// A note whose front matter can't be read shows as such and is never
// written; undo then has nothing to take back.
TEST_F(PropertyEdits, ANoteWhosePropertiesCannotBeReadIsRefused)
{
    const QByteArray content = "---\ndone: true\nabout: |\n  text\n---\nbody\n";
    const QString bad = note("bad.md", content);
    const QString good = note("good.md", "---\ndone: false\n---\n");
    load({FileItem(bad), FileItem(good)});
    EXPECT_TRUE(store.isUnreadable(bad));
    EXPECT_FALSE(store.isUnreadable(good));
    EXPECT_FALSE(store.values().contains(bad));

    store.set("done", PV::boolean(true), {bad, good}, &undo);
    settle();
    EXPECT_EQ(bytes(bad), content);
    EXPECT_EQ(cached(good, "done"), PV::boolean(true));
    EXPECT_EQ(cached(bad, "done"), std::nullopt);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].title, "Couldn't set “done”");
    EXPECT_EQ(failures[0].message, "The properties of “bad.md” can’t be read, so the note was left as it is.");
    undo.closeImplicitGroup();
    undo.undo();
    settle();
    EXPECT_EQ(bytes(bad), content);
    EXPECT_EQ(bytes(good), "---\ndone: false\n---\n");

    // Made unreadable after the load: refused all the same, and marked.
    writeFile(good, "---\ndone: false\nx:\n  y: 1\n---\n");
    store.set("done", PV::boolean(true), {good}, nullptr);
    settle();
    EXPECT_EQ(bytes(good), "---\ndone: false\nx:\n  y: 1\n---\n");
    EXPECT_TRUE(store.isUnreadable(good));
    // Mended: the next load clears the mark.
    writeFile(good, "---\ndone: false\n---\n");
    load({FileItem(good)});
    EXPECT_FALSE(store.isUnreadable(good));
}

TEST_F(PropertyEdits, RenameOntoAKeyANoteRefusesKeepsTheOldKey)
{
    const QString folder = dir.path();
    const FileItem a(note("a.md", "---\nstate: 1\n---\n"));
    const FileItem b(note("b.md", "---\nstate: open\ntitle: b\n---\n"));
    load({a, b});

    store.rename("state", "state: new", folder, {a, b}, &undo);
    settle();
    EXPECT_EQ(bytes(a.url), "---\nstate: 1\n---\n");
    EXPECT_EQ(bytes(b.url), "---\nstate: open\ntitle: b\n---\n");
    EXPECT_EQ(cached(a.url, "state"), PV::number(1));
    EXPECT_EQ(cached(b.url, "state"), PV::text("open"));
    ASSERT_FALSE(failures.isEmpty());
    EXPECT_EQ(failures[0].title, "Couldn't set “state: new”");
}

TEST_F(PropertyEdits, RenameDeleteAndMoveOptions)
{
    const QString folder = dir.path();
    const FileItem a(note("a.md", "---\ns: [a, b]\n---\n"));
    const FileItem n(note("n.md", "---\ns: 3\n---\n"));
    const FileItem t(note("t.md", "---\ns: true\n---\n"));
    const FileItem pair(note("p.md", "---\ns: \"a, c\"\n---\n"));
    const QList<FileItem> items = {a, n, t, pair};
    load(items);
    store.setColor(5, "a", "s", folder);
    EXPECT_EQ(store.columns(folder).optionColors->value("s").value("a"), 5);

    store.renameOption("s", "a", "b", folder, items, &undo);
    settle();
    EXPECT_EQ(cached(a.url, "s"), PV::list({"b", "b"}));
    EXPECT_EQ(cached(pair.url, "s"), PV::text("a, c")); // a text holding two options stays
    EXPECT_EQ(store.columns(folder).options.value("s"), QStringList({"b", "3", "true", "c"}));
    EXPECT_EQ(store.columns(folder).optionColors->value("s").value("b"), 5);
    undo.closeImplicitGroup();
    EXPECT_EQ(undo.undoActionName(), "Rename a");

    store.renameOption("s", "3", "three", folder, items, nullptr);
    settle();
    EXPECT_EQ(cached(n.url, "s"), PV::text("three"));
    store.renameOption("s", "true", "yes!", folder, items, nullptr);
    settle();
    EXPECT_EQ(cached(t.url, "s"), PV::text("yes!"));
    const qint64 revision = store.revision();
    store.renameOption("s", "b", "", folder, items, nullptr);
    settle();
    store.renameOption("s", "b", "b", folder, items, nullptr);
    settle();
    EXPECT_EQ(store.revision(), revision);

    store.deleteOption("s", "b", folder, items, &undo);
    settle();
    EXPECT_FALSE(store.values().contains(a.url)); // the only entry left: the property goes
    EXPECT_EQ(bytes(a.url), "---\n---\n");
    EXPECT_FALSE(store.columns(folder).options.value("s").contains("b"));
    EXPECT_FALSE(store.columns(folder).optionColors->value("s").contains("b"));
    undo.closeImplicitGroup();
    EXPECT_EQ(undo.undoActionName(), "Delete b");
    undo.undo();
    settle();
    EXPECT_EQ(cached(a.url, "s"), PV::list({"b", "b"}));

    store.update(folder, [](Columns& c) { c.options.insert("s", {"x", "y", "z"}); });
    store.moveOption("s", "z", "x", folder, {});
    EXPECT_EQ(store.columns(folder).options.value("s"), QStringList({"z", "x", "y"}));
    store.moveOption("s", "z", "missing", folder, {});
    EXPECT_EQ(store.columns(folder).options.value("s"), QStringList({"x", "y", "z"}));
    const QString fresh = dir.filePath("fresh");
    store.moveOption("s", "q", "q", fresh, {});
    EXPECT_TRUE(store.folders().contains(fresh)); // stored even when nothing moved
}

TEST_F(PropertyEdits, AConcurrentLoadDoesNotPutAnOlderValueBack)
{
    const QString a = note("a.md", "---\ns: old\n---\n");
    auto task = store.load({FileItem(a)});
    store.set("s", PV::text("new"), {a}, nullptr);
    settle();
    QCoro::waitFor(task);
    EXPECT_EQ(cached(a, "s"), PV::text("new"));
}

} // namespace

TEST_F(PropertyEdits, AFailedSettingsSaveIsToldOnceUntilASaveGoesThrough)
{
    // The settings file's folder is a plain file: nothing can be written under it.
    const QString blocker = dir.filePath("blocker");
    writeFile(blocker, "x");
    FileProperties blocked(blocker + "/columns.json");
    const auto change = [](Columns& settings) { settings.shown.append("status"); };
    blocked.update(dir.path(), change);
    blocked.update(dir.path(), change);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].title, "Couldn't save the folder settings");
    EXPECT_EQ(blocked.columns(dir.path()).shown, (QStringList{"status", "status"}));

    ASSERT_TRUE(QFile::remove(blocker));
    ASSERT_TRUE(QDir().mkpath(blocker));
    blocked.update(dir.path(), change);
    EXPECT_EQ(failures.size(), 1);
    ASSERT_TRUE(QDir(blocker).removeRecursively());
    writeFile(blocker, "x");
    blocked.update(dir.path(), change);
    EXPECT_EQ(failures.size(), 2);
}
