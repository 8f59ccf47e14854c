#include "services/fileops/Clipboard.h"

#include "platform/desktop/Pasteboard.h"

#include "QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <gtest/gtest.h>

// With an application window system the file clipboard is the desktop's:
// other programs read the files there, and their writes end a cut.
TEST(FileClipboard, usesTheDesktopClipboard)
{
    Clipboard& clipboard = Clipboard::shared();
    clipboard.cut({QStringLiteral("/srv/one.txt"), QStringLiteral("/srv/two")});
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(QStringLiteral("x-special/gnome-copied-files")), "copy\nfile:///srv/one.txt\nfile:///srv/two");
    EXPECT_EQ(data->urls().size(), 2);
    EXPECT_EQ(clipboard.take(), (Clipboard::Taken{{QStringLiteral("/srv/one.txt"), QStringLiteral("/srv/two")}, true}));

    clipboard.cut({QStringLiteral("/srv/one.txt")});
    EXPECT_TRUE(clipboard.hasFiles()); // read once, then changed by someone else
    QApplication::clipboard()->setText(QStringLiteral("copied elsewhere"));
    clipboard.applicationBecameActive();
    EXPECT_TRUE(clipboard.cutURLs().isEmpty());
    EXPECT_FALSE(clipboard.hasFiles());

    // Files another file manager put there paste as a copy.
    auto* theirs = new QMimeData;
    theirs->setData(QStringLiteral("x-special/gnome-copied-files"), "cut\nfile:///home/x/photo.jpg");
    QApplication::clipboard()->setMimeData(theirs);
    EXPECT_TRUE(clipboard.hasFiles());
    EXPECT_EQ(clipboard.take(), (Clipboard::Taken{{QStringLiteral("/home/x/photo.jpg")}, false}));
}
