/*
 * Puts a list widget on a real temporary folder so that tests can drive it with events. A test
 * calls show() before it uses list, layout(), rows(), row() or click(), because these go through
 * the widget that show() creates. pane() and path() work before that, so a test can navigate or
 * add files first. Row lookups turn a relative path into a position in the pane and ask the
 * virtual list for the widget there.
 */
#pragma once

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "views/filelist/FileList.h"
#include "views/filelist/layouts/ListLayout.h"
#include "views/filelist/layouts/VirtualList.h"
#include "views/filelist/rows/FileRow.h"

#include "EventLoop.h"
#include "PaneTestSupport.h"
#include "TreeBuilder.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

// A window on a real folder with its active pane shown in a FileList.
class FileListHostFixture : public ::testing::Test {
protected:
    // The list of the active pane, `width` by `height`, shown and loaded.
    FileList& show(int width = 800, int height = 500)
    {
        // This function returns a value, so a fatal ASSERT cannot be used here; a failed load is
        // recorded and the test goes on.
        EXPECT_TRUE(loaded(pane()));
        list = std::make_unique<FileList>(window, window.activeTab()->activePane(), focus);
        list->resize(width, height);
        list->show();
        // Qt gives keyboard focus to widgets of the active window, which the focus checks depend
        // on.
        QApplication::setActiveWindow(list.get());
        QApplication::processEvents();
        return *list;
    }

    PaneState& pane() { return *window.activeTab()->activePane(); }
    ListLayout& layout() { return *list->listLayout(); }
    VirtualList& rows() { return *layout().list(); }
    int rowOf(const QString& relative) { return pane().positions().value(tree.path(relative)); }
    // Null when the row has no widget, as happens once it is scrolled out of view.
    FileRow* row(const QString& relative) { return qobject_cast<FileRow*>(rows().rowWidget(rowOf(relative))); }
    QString path(const QString& relative) const { return tree.path(relative); }

    void click(const QString& relative, Qt::KeyboardModifiers modifiers = {})
    {
        FileRow* view = row(relative);
        // ASSERT leaves this helper, not the test that called it.
        ASSERT_TRUE(view) << relative.toStdString();
        QTest::mouseClick(view, Qt::LeftButton, modifiers, QPoint(60, 10));
    }

    // The order of these members matters: the window opens on the tree's root, and the list,
    // declared last, is destroyed before the window and focus it was built with.
    TempTree tree{QStringLiteral("folder/\nfolder/inner.txt\nother/\na.txt\nb.txt\nc.md\nd.txt")};
    WindowState window{tree.root()};
    WindowFocus focus;
    std::unique_ptr<FileList> list;
};
