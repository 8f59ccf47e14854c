#pragma once

#include "services/fileops/FileOperations.h"
#include "services/folders/TrashLog.h"
#include "services/toasts/Toasts.h"
#include "support/UndoManager.h"

#include "EventLoop.h"
#include "FileWork.h"
#include "SharedState.h"
#include "UndoSteps.h"

#include <QStringList>
#include <gtest/gtest.h>

// The shared file operations service with its failures collected in `errors`
// instead of shown, and a window's undo manager. A fixture that sets more hooks calls SetUp/TearDown first.
class FileOperationsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ops().reportErrors = [this](const QString& text) { errors << text; };
        // The shared trash log reads its file on the pool; the tests start from what it holds.
        ASSERT_TRUE(waitUntil([] { return TrashLog::shared().isLoaded(); }));
    }
    void TearDown() override { ops().reportErrors = {}; }

    static FileOperations& ops() { return FileOperations::shared(); }
    // Waits until the file work started so far has answered.
    static bool fileWorkDone(int timeoutMs = 10'000) { return ::fileWorkDone(timeoutMs); }
    static void clearToasts() { SharedState::dismissToasts(); }
    // The messages of the toasts shown now.
    static QStringList toastMessages()
    {
        QStringList messages;
        for (const Toasts::Toast& toast : Toasts::shared().items())
            messages << toast.message;
        return messages;
    }

    QStringList errors;
    UndoManager undo;
};
