#pragma once

#include "services/fileops/FileOperations.h"
#include "services/toasts/Toasts.h"
#include "support/UndoManager.h"

#include "SharedState.h"

#include <QStringList>
#include <gtest/gtest.h>

// The shared file operations service with its failures collected in `errors`
// instead of shown, and a window's undo manager. A fixture that sets more hooks calls SetUp/TearDown first.
class FileOperationsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ops().reportErrors = [this](const QString& text) { errors << text; };
    }
    void TearDown() override { ops().reportErrors = {}; }

    static FileOperations& ops() { return FileOperations::shared(); }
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
