#include "services/properties/FileProperties.h"

#include "EventLoop.h"
#include "QtPrinters.h"
#include "TestFiles.h"
#include "platform/files/ExtendedAttributes.h"
#include "platform/files/FileRewriter.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using PV = PropertyValue;
using Columns = FileProperties::FolderColumns;

class PropertyStore : public ::testing::Test {
protected:
    QString columnsFile() const { return dir.filePath("support/columns.json"); }
    QString item(const QString& name, const QByteArray& content = {})
    {
        const QString path = dir.filePath(name);
        writeFile(path, content);
        return path;
    }
    void load(FileProperties& store, const QList<FileItem>& items)
    {
        auto task = store.load(items);
        QCoro::waitFor(task);
    }
    bool attributes()
    {
        const QString probe = item(".probe");
        return ExtendedAttributes::writeFollowingLinks(probe, "probe", "1") == 0;
    }
    QTemporaryDir dir;
};

TEST_F(PropertyStore, SettingsAreSavedAndReadBack)
{
    const QString folder = dir.filePath("projects");
    {
        FileProperties store(columnsFile());
        EXPECT_EQ(store.columns(folder), Columns{});
        QSignalSpy changed(&store, &FileProperties::foldersChanged);
        store.update(folder + "/", [](Columns& c) {
            c.shown = {"Status", "Due"};
            c.types.insert("Due", PropertyType::date);
            c.options.insert("Status", {"Open", "Done"});
            c.showsKind = true;
            c.widths = QHash<QString, double>{{"", 300}};
            c.layout = "board";
            c.filters = QList<PropertyFilter>{{QUuid::createUuid(), "Status", PropertyFilter::Condition::equals, "Done"}};
            c.optionColors = QHash<QString, QHash<QString, qint64>>{{"Status", {{"Done", 3}}}};
        });
        EXPECT_EQ(changed.count(), 1);
        // An update that changes nothing still stores and saves.
        store.update(dir.filePath("other/./x/.."), [](Columns&) {});
        EXPECT_EQ(changed.count(), 2);
    }
    FileProperties reread(columnsFile());
    const Columns settings = reread.columns(folder);
    EXPECT_EQ(settings.shown, QStringList({"Status", "Due"}));
    EXPECT_EQ(settings.types.value("Due"), PropertyType::date);
    EXPECT_TRUE(settings.showsKind);
    EXPECT_EQ(settings.layout, "board");
    EXPECT_EQ(settings.filters->size(), 1);
    EXPECT_EQ(settings.optionColors->value("Status").value("Done"), 3);
    EXPECT_FALSE(settings.groupBy);
    EXPECT_EQ(settings.width(""), 300);
    EXPECT_EQ(settings.width("Due"), 170);
    EXPECT_EQ(Columns{}.width(""), 280);
    EXPECT_TRUE(reread.folders().contains(dir.filePath("other")));
    EXPECT_EQ(reread.columns(folder + "/sub/.."), settings);

    const QByteArray saved = FileRewriter::read(columnsFile()).value();
    EXPECT_FALSE(saved.contains('\n'));
    const QJsonObject other = QJsonDocument::fromJson(saved).object().value(dir.filePath("other")).toObject();
    EXPECT_EQ(other.keys(), QStringList({"hidesModified", "hidesSize", "options", "shown", "showsKind", "types"}));
}

TEST_F(PropertyStore, UndecodableSettingsStartEmptyAndAreSetAside)
{
    const QList<QByteArray> bad = {
        "{not json",
        "[]",
        R"({"/a":{"shown":[],"types":{},"options":{},"hidesModified":false,"hidesSize":false}})",
        R"({"/a":{"shown":[],"types":{},"options":{},"hidesModified":false,"hidesSize":false,"showsKind":"no"}})",
        R"({"/a":{"shown":[],"types":{"x":"colour"},"options":{},"hidesModified":false,"hidesSize":false,"showsKind":false}})",
        R"({"/a":{"shown":[],"types":{},"options":{},"hidesModified":false,"hidesSize":false,"showsKind":false,
            "filters":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","key":"k","condition":"near","value":""}]}})",
    };
    for (const QByteArray& content : bad) {
        QDir(dir.filePath("support")).removeRecursively();
        writeFile(columnsFile(), content);
        FileProperties store(columnsFile());
        EXPECT_TRUE(store.folders().isEmpty()) << content.toStdString();
        EXPECT_FALSE(QFileInfo::exists(columnsFile())) << content.toStdString();
        EXPECT_EQ(QDir(dir.filePath("support")).entryList({"columns.json.corrupt-*"}).size(), 1);
        store.update("/b", [](Columns& c) { c.layout = "gallery"; });
        EXPECT_TRUE(QFileInfo::exists(columnsFile()));
    }

    // Optional members may be null or absent; unknown members are dropped at the next save.
    writeFile(columnsFile(), R"({"/a":{"shown":["x"],"types":{},"options":{},"hidesModified":true,"hidesSize":false,)"
                             R"("showsKind":false,"layout":null,"extra":1}})");
    FileProperties store(columnsFile());
    EXPECT_TRUE(store.columns("/a").hidesModified);
    EXPECT_FALSE(store.columns("/a").layout);
    store.update("/a", [](Columns& c) { c.layout.reset(); });
    const QByteArray saved = FileRewriter::read(columnsFile()).value();
    EXPECT_FALSE(saved.contains("extra"));
    EXPECT_FALSE(saved.contains("layout"));
}

TEST_F(PropertyStore, LoadReadsEachFileFromItsStoreAndMerges)
{
    if (!attributes())
        GTEST_SKIP() << "no user attributes on this file system";
    FileProperties store(columnsFile());
    const FileItem note(item("a.MD", "---\nstatus: Open\n---\n"));
    const FileItem plain(item("b.txt"));
    ASSERT_TRUE(FileProperties::write("status", PV::text("Done"), plain.url));
    QDir().mkpath(dir.filePath("folder.md"));
    const FileItem folder(dir.filePath("folder.md"));
    ASSERT_TRUE(folder.isFolder);
    ASSERT_TRUE(FileProperties::write("status", PV::text("Folder"), folder.url));
    const FileItem none(item("c.txt"));

    QSignalSpy revisions(&store, &FileProperties::revisionChanged);
    load(store, {note, plain, folder, none});
    EXPECT_EQ(store.values().value(note.url).value("status"), PV::text("Open"));
    EXPECT_EQ(store.values().value(plain.url).value("status"), PV::text("Done"));
    EXPECT_EQ(store.values().value(folder.url).value("status"), PV::text("Folder"));
    EXPECT_FALSE(store.values().contains(none.url));
    EXPECT_EQ(store.revision(), 1);

    load(store, {note, plain, folder, none}); // nothing new: no change, no redraw
    EXPECT_EQ(store.revision(), 1);

    ASSERT_TRUE(FileProperties::write("status", std::nullopt, plain.url));
    load(store, {plain});
    EXPECT_FALSE(store.values().contains(plain.url));
    EXPECT_TRUE(store.values().contains(note.url)); // not among the items: left alone
    EXPECT_EQ(store.revision(), 2);
    EXPECT_EQ(revisions.count(), 2);

    // A cancelled caller applies nothing. (Cancelled first: a small read can
    // finish before the task first suspends.)
    ASSERT_TRUE(FileProperties::write("status", PV::text("Later"), plain.url));
    CancelFlag cancel;
    cancel.cancel();
    auto task = store.load({plain}, cancel);
    QCoro::waitFor(task);
    EXPECT_FALSE(store.values().contains(plain.url));
    EXPECT_EQ(store.revision(), 2);
}

TEST_F(PropertyStore, LoadCapsTheCache)
{
    FileProperties store(columnsFile());
    EXPECT_EQ(FileProperties::defaultCacheLimit, 20000);
    store.setCacheLimit(4); // 20,000 in the program
    QList<FileItem> first;
    for (int i = 0; i < 3; ++i)
        first.append(FileItem(item(QStringLiteral("n%1.md").arg(i), "---\na: 1\n---\n")));
    load(store, first);
    ASSERT_EQ(store.values().size(), 3);

    // 8 URLs cached after the merge, over the cap: only this load's items with properties stay.
    QList<FileItem> many;
    for (int i = 0; i < 5; ++i)
        many.append(FileItem(item(QStringLiteral("m/%1.md").arg(i), "---\na: 1\n---\n")));
    many.append(FileItem(item("m/bare.md", "no properties")));
    load(store, many);
    EXPECT_EQ(store.values().size(), 5);
    EXPECT_FALSE(store.values().contains(first.last().url));

    // Still over the cap: a load of nothing new bumps the revision; an empty load empties the cache.
    qint64 before = store.revision();
    load(store, many);
    EXPECT_EQ(store.revision(), before + 1);
    before = store.revision();
    load(store, {});
    EXPECT_TRUE(store.values().isEmpty());
    EXPECT_EQ(store.revision(), before + 1);
}

// Enough notes for parts that are not all read by the time the first is merged.
QList<FileItem> manyNotes(const std::function<QString(const QString&, const QByteArray&)>& make)
{
    QList<FileItem> notes;
    const qsizetype count = FileProperties::loadPartSize * (FileProperties::loadPartsAtOnce + 1);
    for (qsizetype i = 0; i < count; ++i)
        notes.append(FileItem(make(QStringLiteral("n%1.md").arg(i), "---\na: " + QByteArray::number(i) + "\n---\n")));
    return notes;
}

TEST_F(PropertyStore, LoadMergesTheFirstItemsBeforeTheRest)
{
    FileProperties store(columnsFile());
    const QList<FileItem> notes = manyNotes([this](const QString& name, const QByteArray& text) { return item(name, text); });
    const QList<FileItem> first = {notes.last(), notes.at(notes.size() / 2)};
    QList<qsizetype> sizes;
    bool firstShown = false;
    QObject::connect(&store, &FileProperties::revisionChanged, [&] {
        if (sizes.isEmpty())
            firstShown = store.values().contains(first.at(0).url) && store.values().contains(first.at(1).url);
        sizes.append(store.values().size());
    });
    auto task = store.load(notes, {}, first);
    QCoro::waitFor(task);
    ASSERT_GE(sizes.size(), 2);
    EXPECT_TRUE(firstShown);
    EXPECT_LT(sizes.first(), notes.size());
    EXPECT_EQ(sizes.last(), notes.size());
    EXPECT_EQ(store.values().value(notes.at(7).url).value("a"), PV::number(7));

    // Cancelled once the first part is in: nothing after it is applied.
    FileProperties other(columnsFile());
    CancelFlag cancel;
    qsizetype atCancel = -1;
    QObject::connect(&other, &FileProperties::revisionChanged, [&] {
        if (atCancel < 0) {
            atCancel = other.values().size();
            cancel.cancel();
        }
    });
    auto cancelled = other.load(notes, cancel, first);
    QCoro::waitFor(cancelled);
    EXPECT_EQ(other.values().size(), atCancel);
    EXPECT_LT(atCancel, notes.size());

    // A caller that waits for the first items holds exactly them when the
    // call returns; the others follow after its turn.
    FileProperties waiting(columnsFile());
    auto waited = waiting.load(notes, {}, first, std::chrono::minutes(1));
    EXPECT_EQ(waiting.values().size(), first.size());
    EXPECT_TRUE(waiting.values().contains(first.at(0).url) && waiting.values().contains(first.at(1).url));
    QCoro::waitFor(waited);
    EXPECT_EQ(waiting.values().size(), notes.size());

    // A first part started ahead of its load is that load's first part; an
    // edit made after it started keeps what the edit wrote.
    FileProperties ahead(columnsFile());
    CancelFlag aheadCancel;
    FileProperties::FirstPart part = ahead.startFirstPart(first, aheadCancel);
    ahead.set("a", PV::text("edited"), {first.at(0).url}, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !ahead.isWriting(); }));
    auto aheadLoad = ahead.load(notes, aheadCancel, std::move(part), std::chrono::minutes(1));
    EXPECT_EQ(ahead.values().size(), first.size());
    EXPECT_EQ(ahead.values().value(first.at(0).url).value("a"), PV::text("edited"));
    QCoro::waitFor(aheadLoad);
    EXPECT_EQ(ahead.values().size(), notes.size());
    EXPECT_EQ(ahead.values().value(first.at(0).url).value("a"), PV::text("edited"));
    EXPECT_EQ(ahead.values().value(first.at(1).url).value("a"), PV::number(notes.size() / 2));
}

// A first part started ahead is read by two of the pool's threads: whichever
// read each file, and however soon the caller waits for it, the part holds
// what a load of those files alone holds, unreadable and plain files included.
TEST_F(PropertyStore, AWaitingCallerHoldsTheWholeFirstPartWhoeverReadIt)
{
    QList<FileItem> first;
    for (int i = 0; i < 400; ++i)
        first.append(FileItem(item(QStringLiteral("f%1.md").arg(i), "---\na: " + QByteArray::number(i) + "\n---\n")));
    first.insert(300, FileItem(item("bad.md", "---\ndone: true\nabout: |\n  text\n---\nbody\n")));
    first.insert(200, FileItem(item("plain.md", "no properties")));
    FileProperties reference(columnsFile());
    load(reference, first);
    ASSERT_TRUE(reference.isUnreadable(first.at(301).url));

    // The pool is given no head start, a short one and a long one.
    for (const int headStart : {0, 1, 20}) {
        FileProperties store(columnsFile());
        CancelFlag cancel;
        FileProperties::FirstPart part = store.startFirstPart(first, cancel);
        QThread::msleep(headStart);
        auto task = store.load(first, cancel, std::move(part), std::chrono::minutes(1));
        EXPECT_EQ(store.values(), reference.values()) << headStart;
        for (const FileItem& file : first)
            EXPECT_EQ(store.isUnreadable(file.url), reference.isUnreadable(file.url)) << file.url.toStdString();
        QCoro::waitFor(task);
    }
}

TEST_F(PropertyStore, TypeAndOptionsComeFromSettingsAndCachedValues)
{
    FileProperties store(columnsFile());
    const QString folder = dir.path();
    const FileItem a(item("a.md", "---\nstatus: [Open, Later]\nn: 3\n---\n"));
    const FileItem b(item("b.md", "---\nstatus: later\nn: 4\n---\n"));
    const FileItem c(item("c.md", "---\nstatus: \"\"\n---\n"));
    load(store, {a, b, c});

    EXPECT_EQ(store.type("n", folder, {a, b, c}), PropertyType::number);
    EXPECT_EQ(store.type("status", folder, {a, b, c}), PropertyType::list);
    EXPECT_EQ(store.type("missing", folder, {a, b, c}), PropertyType::text);
    store.update(folder, [](Columns& s) {
        s.types.insert("n", PropertyType::select);
        s.options.insert("status", {"Done", "Open"});
    });
    EXPECT_EQ(store.type("n", folder, {a, b, c}), PropertyType::select);
    EXPECT_EQ(store.options("status", folder, {a, b, c}), QStringList({"Done", "Open", "Later", "later"}));
    EXPECT_EQ(store.options("status", folder, {}), QStringList({"Done", "Open"}));
    // A file of many values is looked up key by key: the same findings.
    QByteArray wide = "---\nstatus: Wide\n";
    for (int i = 0; i < 40; ++i)
        wide += "k" + QByteArray::number(i) + ": " + QByteArray::number(i) + "\n";
    const FileItem e(item("e.md", wide + "---\n"));
    load(store, {a, b, c, e});
    EXPECT_EQ(store.options("status", folder, {a, b, c, e}), QStringList({"Done", "Open", "Later", "later", "Wide"}));
    EXPECT_EQ(store.types({"k39", "status", "n"}, folder, QList<FileItem>{e, a, b}),
              QList<PropertyType>({PropertyType::number, PropertyType::list, PropertyType::select}));
    // A key asked twice (a settings file may list a column twice) is answered twice.
    EXPECT_EQ(store.types({"status", "n", "status"}, folder, QList<FileItem>{a, b}),
              QList<PropertyType>({PropertyType::list, PropertyType::select, PropertyType::list}));
    EXPECT_EQ(store.options({"status", "status"}, folder, QList<FileItem>{a, b}),
              QList<QStringList>({{"Done", "Open", "Later", "later"}, {"Done", "Open", "Later", "later"}}));

    // Found from the values' side through the items' rows, the store's
    // findings are the same and in the items' order, whether it holds fewer
    // files than the items or holds some the items lack.
    const FileItem d(item("d.md", "plain"));
    for (const QList<FileItem>& items : {QList<FileItem>{c, d, a, b, d}, QList<FileItem>{b, d, a, d}}) {
        const auto rowOf = [&items](const QString& url) -> std::optional<qsizetype> {
            for (qsizetype row = 0; row < items.size(); ++row)
                if (items.at(row).url == url)
                    return row;
            return std::nullopt;
        };
        EXPECT_EQ(store.cached(items, rowOf), store.cached(items));
    }
    EXPECT_EQ(store.cached({c, d, a, b, d}).size(), 3);
}

} // namespace
