#include "services/fileops/Clipboard.h"

#include "platform/desktop/Pasteboard.h"

#include "QtPrinters.h"

#include <QMimeData>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Another application writing text to the clipboard.
void otherApplicationWritesText()
{
    auto* text = new QMimeData;
    text->setText(QStringLiteral("some text"));
    Pasteboard::general().setMimeData(text);
}

const QList<QString> cutPair{QStringLiteral("/data/a.txt"), QStringLiteral("/data/b.txt/")};

} // namespace

TEST(Clipboard, aPasteEndsTheCutSoTheNextPasteCopies)
{
    Clipboard& clipboard = Clipboard::shared();
    clipboard.cut(cutPair);
    EXPECT_EQ(clipboard.cutURLs(), (QSet<QString>{QStringLiteral("/data/a.txt"), QStringLiteral("/data/b.txt")}));
    EXPECT_TRUE(clipboard.hasFiles());

    const QList<QString> normalized{QStringLiteral("/data/a.txt"), QStringLiteral("/data/b.txt")};
    EXPECT_EQ(clipboard.take(), (Clipboard::Taken{normalized, true}));
    EXPECT_TRUE(clipboard.cutURLs().isEmpty());
    EXPECT_EQ(clipboard.take(), (Clipboard::Taken{normalized, false}));
}

TEST(Clipboard, aCutEndsWhenSomethingElseWritesTheClipboard)
{
    Clipboard& clipboard = Clipboard::shared();
    clipboard.cut(cutPair);
    otherApplicationWritesText();
    EXPECT_FALSE(clipboard.cutURLs().isEmpty()); // nothing tells until the program looks
    clipboard.applicationBecameActive();
    EXPECT_TRUE(clipboard.cutURLs().isEmpty());
    EXPECT_FALSE(clipboard.hasFiles());
    EXPECT_EQ(clipboard.take(), (Clipboard::Taken{{}, false}));

    // Without the activation, the paste itself sees the change.
    clipboard.cut(cutPair);
    otherApplicationWritesText();
    EXPECT_FALSE(clipboard.take().isCut);

    // Activation with the clipboard unchanged keeps the cut.
    clipboard.cut(cutPair);
    clipboard.applicationBecameActive();
    EXPECT_FALSE(clipboard.cutURLs().isEmpty());
    clipboard.setCutURLs({});
}

TEST(Clipboard, copyReplacesACutUnlessItHasNothingToCopy)
{
    Clipboard& clipboard = Clipboard::shared();
    clipboard.cut(cutPair);
    const qint64 count = clipboard.cutChangeCount();
    clipboard.copy({});
    clipboard.cut({});
    EXPECT_EQ(clipboard.cutURLs().size(), 2);
    EXPECT_EQ(clipboard.cutChangeCount(), count);

    clipboard.copy({QStringLiteral("/other/c.txt")});
    EXPECT_TRUE(clipboard.cutURLs().isEmpty());
    EXPECT_EQ(clipboard.take(), (Clipboard::Taken{{QStringLiteral("/other/c.txt")}, false}));
}

TEST(Clipboard, cutURLsNotifyOnlyWhenTheyChange)
{
    Clipboard& clipboard = Clipboard::shared();
    clipboard.setCutURLs({});
    QSignalSpy changes(&clipboard, &Clipboard::cutURLsChanged);
    clipboard.setCutURLs({});
    clipboard.take();
    EXPECT_EQ(changes.count(), 0);
    clipboard.cut(cutPair);
    clipboard.cut(cutPair);
    EXPECT_EQ(changes.count(), 1);
    clipboard.setCutURLs({});
    EXPECT_EQ(changes.count(), 2);
}
