#pragma once

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "records/PaneEdge.h"
#include "views/filelist/FileListContext.h"

#include "PaneTestSupport.h"
#include "TreeBuilder.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

// A window on a built folder tree, split into two panes (left active at
// first), with the file list context of each pane as a host would make it:
// focus() activates the pane, targets() is the host's rule.
struct FileListFixture {
    TempTree tree;
    WindowState window;
    std::shared_ptr<PaneState> left;
    std::shared_ptr<PaneState> right;
    int focusCalls = 0;

    explicit FileListFixture(const QString& description, bool split = false)
        : tree(description), window(tree.root())
    {
        left = window.activeTab()->activePane();
        if (split) {
            right = window.activeTab()->split(*left, PaneEdge::right, tree.root());
            window.activeTab()->activate(*left);
        }
    }

    bool loadedAll() const { return loaded(*left) && (!right || loaded(*right)); }

    FileListContext context(const std::shared_ptr<PaneState>& pane)
    {
        return FileListContext{
            .window = window,
            .pane = pane,
            .focus = [this, pane] {
                ++focusCalls;
                window.activeTab()->activate(*pane);
            },
            .targets = [pane](const FileItem& item) {
                return pane->selection().contains(item.url) ? pane->selection() : QSet<QString>{item.url};
            },
        };
    }

    // The loaded item of the pane named `name`.
    static FileItem item(const PaneState& pane, const QString& name)
    {
        for (const FileItem& item : pane.items())
            if (item.name == name)
                return item;
        return {};
    }
};

// The entries of a menu as text: titles, "-" for a divider, "[Title]" for a
// submenu and "(Title)" for a disabled entry.
inline QStringList fileListMenuTitles(const QMenu& menu)
{
    QStringList titles;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            titles.append(QStringLiteral("-"));
        else if (action->menu())
            titles.append(u'[' + action->text() + u']');
        else if (!action->isEnabled())
            titles.append(u'(' + action->text() + u')');
        else
            titles.append(action->text());
    }
    return titles;
}

// The entry of a menu with this title; null when it has none.
inline QAction* fileListMenuEntry(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions())
        if (action->text() == title)
            return action;
    return nullptr;
}
