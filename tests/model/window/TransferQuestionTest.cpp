#include "services/fileops/FileOperations.h"

#include "model/window/DialogRequest.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "support/UndoManager.h"

#include "EventLoop.h"
#include "QtPrinters.h"
#include "TreeBuilder.h"

#include <QCoroTask>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray questionTestContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The conflict question is an in-window dialog of the front window; its
// buttons answer in their order.
TEST(TransferQuestion, theFrontWindowAsksAndTheChosenButtonDecides)
{
    TempTree tree(QStringLiteral("src/a.txt = new a\nsrc/b.txt = new b\nsrc/c/\nsrc/d.txt = d\n"
                                 "Documents/a.txt = old\nDocuments/b.txt = old\nDocuments/c/"));
    const QString src = tree.path(QStringLiteral("src")), documents = tree.path(QStringLiteral("Documents"));
    WindowState window(tree.root());
    Windows::registerWindow(&window);
    UndoManager undo;

    const struct {
        QStringList names;
        int button;
        QString title;
        QStringList landed;
    } cases[] = {
        {{QStringLiteral("a.txt")}, 0, QStringLiteral("“a.txt” is already in “Documents”"), {}},
        {{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c"), QStringLiteral("d.txt")}, 1,
         QStringLiteral("3 items are already in “Documents”"), {QStringLiteral("d.txt")}},
        // Any other answer counts as Cancel.
        {{QStringLiteral("b.txt")}, 7, QStringLiteral("“b.txt” is already in “Documents”"), {}},
        {{QStringLiteral("a.txt")}, 3, QStringLiteral("“a.txt” is already in “Documents”"), {QStringLiteral("a 2.txt")}},
    };
    for (const auto& item : cases) {
        QList<QString> urls;
        for (const QString& name : item.names)
            urls << src + u'/' + name;
        QCoro::Task<QList<FileOperations::Move>> task = FileOperations::shared().transfer(urls, documents, TransferMode::copy, &undo);
        ASSERT_TRUE(waitUntil([&] { return window.dialog() != nullptr; }));
        const std::shared_ptr<DialogRequest> dialog = window.dialog();
        EXPECT_EQ(dialog->title, item.title);
        EXPECT_EQ(dialog->message, QStringLiteral("Replacing moves the ones there now to the Trash."));
        EXPECT_EQ(dialog->symbol, QStringLiteral("doc.on.doc"));
        EXPECT_EQ(dialog->tint.token, ColorToken::accent);
        EXPECT_FALSE(dialog->field);
        EXPECT_EQ(dialog->buttons, (QList<DialogButton>{{QStringLiteral("Cancel"), ButtonKind::secondary, true},
                                                        {QStringLiteral("Skip"), ButtonKind::secondary, false},
                                                        {QStringLiteral("Replace"), ButtonKind::secondary, false},
                                                        {QStringLiteral("Keep Both"), ButtonKind::primary, false}}));
        dialog->answer(item.button, {});
        ASSERT_TRUE(waitUntil([&] { return task.isReady(); }));
        const QList<FileOperations::Move> moves = QCoro::waitFor(std::move(task));
        QStringList landed;
        for (const FileOperations::Move& move : moves)
            landed << move.to.section(u'/', -1);
        EXPECT_EQ(landed, item.landed) << item.title.toStdString();
    }
    EXPECT_EQ(questionTestContent(documents + QStringLiteral("/a.txt")), "old");
    EXPECT_EQ(questionTestContent(documents + QStringLiteral("/a 2.txt")), "new a");
    Windows::unregisterWindow(&window);

    // With no window to ask in, the answer is Cancel: nothing happens.
    const QList<FileOperations::Move> none =
        QCoro::waitFor(FileOperations::shared().transfer({src + QStringLiteral("/b.txt")}, documents, TransferMode::move, &undo));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(questionTestContent(src + QStringLiteral("/b.txt")), "new b");
}
