// The file operations never make the window wait on a share that stops
// answering: the real window beside the stand-in share of
// tests/scripts/with_hanging_share.sh (CTest `hanging_share.HangingShareFileOperations`,
// in a mount namespace of its own). Each step presses its keys while the
// share hangs for three seconds; the share's log must show no call from the
// main thread, and a timer on the event loop must see no gap of a second or
// more. Then the share answers and the step's result shows: the new name,
// the new folders, the item in the share's Trash, the undo's effect, the toast,
// the name typed at once after New Folder.
#include "HangingShareFixture.h"

#include "app/MenuBar.h"
#include "model/window/DialogRequest.h"
#include "platform/settings/AppPaths.h"
#include "records/Listing.h"
#include "services/fileops/FileOperations.h"
#include "services/folders/TrashLog.h"
#include "services/toasts/Toasts.h"
#include "support/UndoManager.h"
#include "support/concurrency/TaskOwner.h"

#include "TestEnvironment.h"

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace HangingShareKit;

class HangingShareFileOperations : public HangingShareFixture {
protected:
    QString backed(const QString& relative) const { return share.backing + u'/' + relative; }
    QString inShareTrash(const QString& name) const { return backed(QStringLiteral(".Trash-0/files/") + name); }
    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static bool toastShows(const QString& message)
    {
        for (const Toasts::Toast& toast : Toasts::shared().items()) {
            if (toast.message == message)
                return true;
        }
        return false;
    }
    bool listsItem(const QString& url) const { return !pane()->isLoading() && pane()->item(url).has_value(); }
    void selectOnly(const QString& url) const
    {
        pane()->setSelection({url});
        pane()->setCursor(url);
    }
    void showFolder(const QString& folder)
    {
        pane()->navigate(folder);
        ASSERT_TRUE(waitUntil([&] { return !pane()->isLoading() && pane()->url() == folder && !pane()->listing(); }, 20'000));
    }
    // The undo manager is idle and the file work of the window has answered.
    bool settled() const { return !state().undoManager->isWaiting() && TaskOwner::runningWork() == 0; }
    void undoKey() const { press(Qt::Key_Z, Qt::ControlModifier); }
};

TEST_F(HangingShareFileOperations, EveryOperationAndItsUndoLeaveTheWindowLiveAndLandOnceTheShareAnswers)
{
    make({QStringLiteral("rename-me.txt"), QStringLiteral("trash-me.txt"), QStringLiteral("dup.txt"),
          QStringLiteral("replace.txt"), QStringLiteral(".Trash-0/files/old.txt"), QStringLiteral(".Trash-0/info/")});
    const QString home = TestEnvironment::home();
    QDir(home).mkpath(QStringLiteral("Work"));
    for (const QString& name : {QStringLiteral("replace.txt"), QStringLiteral("move-me.txt"), QStringLiteral("local.txt")}) {
        QFile file(home + QStringLiteral("/Work/") + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("local\n");
    }
    const QString work = home + QStringLiteral("/Work");
    openWindow();
    clickVolume(share.mount);
    ASSERT_TRUE(waitUntil([&] { return listsItem(share.path(QStringLiteral("dup.txt"))); }, 20'000));
    UndoManager& undo = *state().undoManager;

    // F2, a new name and Return: the field closes at once, the row takes the name when the share answers.
    const QString renamed = share.path(QStringLiteral("renamed.txt"));
    selectOnly(share.path(QStringLiteral("rename-me.txt")));
    step(QStringLiteral("rename"), [&] {
        press(Qt::Key_F2);
        ASSERT_TRUE(waitUntil([&] { return pane()->renaming().has_value(); }));
        press(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("renamed.txt"));
        press(Qt::Key_Return);
        EXPECT_FALSE(pane()->renaming());
    }, [&] { return QFile::exists(backed(QStringLiteral("renamed.txt"))) && listsItem(renamed) && pane()->selection() == QSet<QString>{renamed}; });
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename"));
    step(QStringLiteral("undo rename"), [&] { undoKey(); },
         [&] { return QFile::exists(backed(QStringLiteral("rename-me.txt"))) && settled(); });

    // Two quick New Folders take two names; Ctrl+Z pressed before they answer takes the second back once it has.
    step(QStringLiteral("new folder twice, then undo"), [&] {
        press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("New Folder"));
        undoKey();
    }, [&] {
        return QFileInfo(backed(QStringLiteral("untitled folder"))).isDir()
               && QFileInfo(inShareTrash(QStringLiteral("untitled folder 2"))).isDir()
               && !QFileInfo::exists(backed(QStringLiteral("untitled folder 2"))) && settled();
    });
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("New Folder"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("New Folder"));
    press(Qt::Key_Escape);

    // A name typed at once after New Folder, while the share hangs, names the folder once it answers.
    step(QStringLiteral("new folder named at once"), [&] {
        press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        type(QStringLiteral("named"));
        press(Qt::Key_Return);
    }, [&] {
        return QFileInfo(backed(QStringLiteral("named"))).isDir() && !pane()->renaming() && !pane()->isExpectingRename()
               && settled();
    });
    EXPECT_FALSE(QFileInfo::exists(backed(QStringLiteral("untitled folder 2"))));

    step(QStringLiteral("new file"), [&] { press(Qt::Key_N, Qt::ControlModifier | Qt::AltModifier); },
         [&] { return QFile::exists(backed(QStringLiteral("untitled.txt"))) && pane()->renaming() == share.path(QStringLiteral("untitled.txt")); });
    press(Qt::Key_Escape);
    step(QStringLiteral("undo new file"), [&] { undoKey(); },
         [&] { return !QFile::exists(backed(QStringLiteral("untitled.txt"))) && settled(); });

    selectOnly(share.path(QStringLiteral("trash-me.txt")));
    step(QStringLiteral("move to trash"), [&] { press(Qt::Key_Backspace, Qt::ControlModifier); }, [&] {
        return QFile::exists(inShareTrash(QStringLiteral("trash-me.txt"))) && toastShows(QStringLiteral("Moved “trash-me.txt” to Trash"));
    });
    step(QStringLiteral("undo move to trash"), [&] { undoKey(); },
         [&] { return QFile::exists(backed(QStringLiteral("trash-me.txt"))) && settled(); });

    selectOnly(share.path(QStringLiteral("dup.txt")));
    step(QStringLiteral("duplicate"), [&] { press(Qt::Key_D, Qt::ControlModifier); }, [&] {
        return QFile::exists(backed(QStringLiteral("dup copy.txt"))) && toastShows(QStringLiteral("Duplicated “dup.txt”"))
               && pane()->selection() == QSet<QString>{share.path(QStringLiteral("dup copy.txt"))};
    });
    step(QStringLiteral("undo duplicate"), [&] { undoKey(); },
         [&] { return !QFile::exists(backed(QStringLiteral("dup copy.txt"))) && settled(); });

    // A paste whose name is taken asks once the share answers; Replace trashes the item there.
    showFolder(work);
    selectOnly(work + QStringLiteral("/replace.txt"));
    press(Qt::Key_C, Qt::ControlModifier);
    clickVolume(share.mount);
    ASSERT_TRUE(waitUntil([&] { return listsItem(share.path(QStringLiteral("dup.txt"))); }, 20'000));
    step(QStringLiteral("paste a namesake"), [&] { press(Qt::Key_V, Qt::ControlModifier); },
         [&] { return state().dialog() != nullptr; });
    step(QStringLiteral("replace"), [&] {
        ASSERT_NE(state().dialog(), nullptr);
        state().dialog()->answer(2, {});
    }, [&] {
        return contentOf(backed(QStringLiteral("replace.txt"))) == "local\n" && QFile::exists(inShareTrash(QStringLiteral("replace.txt")))
               && toastShows(QStringLiteral("Copied “replace.txt” to “share”"));
    });
    step(QStringLiteral("undo replace"), [&] { undoKey(); }, [&] {
        return contentOf(backed(QStringLiteral("replace.txt"))) == "some text\n" && !QFile::exists(inShareTrash(QStringLiteral("replace.txt")))
               && settled();
    });

    // Put Back from the Trash, through its menu item.
    selectOnly(share.path(QStringLiteral("trash-me.txt")));
    press(Qt::Key_Backspace, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(inShareTrash(QStringLiteral("trash-me.txt"))) && settled(); }, 20'000));
    click(sidebarRow(QStringLiteral("Trash")));
    const QString trashed = share.path(QStringLiteral(".Trash-0/files/trash-me.txt"));
    ASSERT_TRUE(waitUntil([&] { return pane()->listing() == Listing{Listing::Kind::trash()} && listsItem(trashed); }, 20'000));
    selectOnly(trashed);
    QAction* putBack = window->menuBar()->action(QStringLiteral("putBack"));
    ASSERT_NE(putBack, nullptr);
    step(QStringLiteral("put back"), [&] {
        ASSERT_TRUE(putBack->isEnabled());
        putBack->trigger();
    }, [&] { return QFile::exists(backed(QStringLiteral("trash-me.txt"))) && toastShows(QStringLiteral("Put back “trash-me.txt”")); });
    step(QStringLiteral("undo put back"), [&] { undoKey(); },
         [&] { return QFile::exists(inShareTrash(QStringLiteral("trash-me.txt"))) && settled(); });

    // A move from a local folder into the share, and its undo, cross volumes as jobs.
    showFolder(work);
    selectOnly(work + QStringLiteral("/move-me.txt"));
    press(Qt::Key_X, Qt::ControlModifier);
    clickVolume(share.mount);
    ASSERT_TRUE(waitUntil([&] { return listsItem(share.path(QStringLiteral("dup.txt"))); }, 20'000));
    step(QStringLiteral("move into the share"), [&] { press(Qt::Key_V, Qt::ControlModifier); }, [&] {
        return QFile::exists(backed(QStringLiteral("move-me.txt"))) && !QFile::exists(work + QStringLiteral("/move-me.txt"))
               && toastShows(QStringLiteral("Moved “move-me.txt” to “share”")) && settled();
    });
    step(QStringLiteral("undo the move"), [&] { undoKey(); }, [&] {
        return QFile::exists(work + QStringLiteral("/move-me.txt")) && !QFile::exists(backed(QStringLiteral("move-me.txt")))
               && settled() && FileOperations::shared().jobs().isEmpty();
    });

    // A later run's first selection, of a local item, while the trash log lists an item trashed on the share.
    showFolder(work);
    const QString logged = share.path(QStringLiteral(".Trash-0/files/old.txt"));
    {
        QFile file(TrashLog::defaultFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{logged, share.path(QStringLiteral("old.txt"))}}).toJson());
    }
    step(QStringLiteral("first selection beside the trash log"), [&] {
        TrashLog::shared().reload();
        // The menus follow the selection and ask whether it can be put back.
        selectOnly(work + QStringLiteral("/local.txt"));
        EXPECT_FALSE(window->menuBar()->action(QStringLiteral("putBack"))->isEnabled());
    }, [&] { return TrashLog::shared().isLoaded() && TrashLog::shared().original(logged).has_value(); });
}

} // namespace
