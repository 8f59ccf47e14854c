#include "services/fileops/FileOperations.h"

#include "model/window/DialogRequest.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"

#include "EventLoop.h"
#include "QtPrinters.h"

#include <QDir>
#include <gtest/gtest.h>

// The service sits below the window models: a registered window gives it the
// in-window dialogs for its failures.
TEST(FileOperationsReports, failuresReachTheFrontWindowUnlessTheHookTakesThem)
{
    WindowState window(QDir::homePath());
    Windows::registerWindow(&window);
    FileOperations& ops = FileOperations::shared();
    ASSERT_TRUE(ops.hasMessageDialog());

    ops.report(Error{QStringLiteral("Disk full."), 28});
    ASSERT_TRUE(waitUntil([&] { return window.dialog() != nullptr; }));
    EXPECT_EQ(window.dialog()->title, QStringLiteral("That didn't work"));
    EXPECT_EQ(window.dialog()->message, QStringLiteral("Disk full."));
    EXPECT_EQ(window.dialog()->symbol, QStringLiteral("exclamationmark.triangle"));
    window.dialog()->answer(0, {});
    window.setDialog(nullptr);

    ops.reportFailure(QStringLiteral("A name can't contain “/”."));
    ASSERT_TRUE(waitUntil([&] { return window.dialog() != nullptr; }));
    EXPECT_EQ(window.dialog()->title, QStringLiteral("A name can't contain “/”."));
    EXPECT_FALSE(window.dialog()->message);
    window.dialog()->answer(0, {});
    window.setDialog(nullptr);

    QStringList taken;
    ops.reportErrors = [&](const QString& text) { taken << text; };
    ops.report(Error{QStringLiteral("Disk full."), 28});
    ops.reportFailure(QStringLiteral("Own words."));
    drainEvents(100);
    ops.reportErrors = {};
    EXPECT_EQ(taken, (QStringList{QStringLiteral("Disk full."), QStringLiteral("Own words.")}));
    EXPECT_EQ(window.dialog(), nullptr);
}
