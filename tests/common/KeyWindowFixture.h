#pragma once

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"

#include "FileOperationsFixture.h"
#include "PaneTestSupport.h"
#include "TreeBuilder.h"

#include <QObject>
#include <QSet>

// A window on a temporary tree, registered as the key window, with the
// fixture's file operations and its undo manager; its pane is loaded before
// each test. The tree is given in TempTree's form by the test's constructor.
class KeyWindowFixture : public FileOperationsFixture {
protected:
    explicit KeyWindowFixture(const QString& treeText) : tree(treeText), window(tree.root()) {}

    void SetUp() override
    {
        FileOperationsFixture::SetUp();
        window.undoManager = &undo;
        window.nsWindow = &platformWindow;
        Windows::registerWindow(&window);
        Windows::setKeyWindow(&platformWindow);
        ASSERT_TRUE(loaded(pane()));
    }

    PaneState& pane() const { return *window.activeTab()->activePane(); }
    QString at(const QString& name) const { return tree.path(name); }
    void select(const QList<QString>& urls) { pane().setSelection(QSet<QString>(urls.cbegin(), urls.cend())); }

    QObject platformWindow;
    TempTree tree;
    WindowState window;
};
