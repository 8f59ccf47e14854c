#pragma once

#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "support/UndoManager.h"
#include "views/window/OverlayStack.h"

#include "TreeBuilder.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// A window as the panel views see it: its state with an undo manager,
// registered as the front window, and the overlay layer over a 1000×700 host
// that is shown and active. The window shows the root of `tree` (made from
// `treeText`, in TempTree's form), or `folder` when one is given. The panel
// shown at the end of a test is closed.
class PanelViewFixture : public ::testing::Test {
protected:
    explicit PanelViewFixture(const QString& treeText = {}, const QString& folder = {})
        : tree(treeText), state(folder.isEmpty() ? tree.root() : folder)
    {
    }

    void SetUp() override
    {
        state.undoManager = &undo;
        Windows::registerWindow(&state);
        host.resize(1000, 700);
        host.show();
        QApplication::setActiveWindow(&host);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }
    void TearDown() override { state.setPanel(std::nullopt); }

    TempTree tree;
    UndoManager undo;
    QWidget host;
    WindowState state;
    WindowFocus focus;
    OverlayStack layer{state, focus, &host};
};
