#include "platform/desktop/Pasteboard.h"

#include "QtPrinters.h"

#include <QMimeData>
#include <gtest/gtest.h>

TEST(Pasteboard, filesGoOnAsAUriListAndGnomesCopiedFiles)
{
    const QList<QString> paths{QStringLiteral("/home/u/My Report.pdf"), QStringLiteral("/tmp/a#b?.txt"),
                               QStringLiteral("/tmp/ünï")};
    const std::unique_ptr<QMimeData> data = Pasteboard::mimeDataForFiles(paths);
    EXPECT_EQ(data->data(QStringLiteral("text/uri-list")),
              "file:///home/u/My%20Report.pdf\r\nfile:///tmp/a%23b%3F.txt\r\nfile:///tmp/%C3%BCn%C3%AF\r\n");
    EXPECT_EQ(data->data(QStringLiteral("x-special/gnome-copied-files")),
              "copy\nfile:///home/u/My%20Report.pdf\nfile:///tmp/a%23b%3F.txt\nfile:///tmp/%C3%BCn%C3%AF");
    EXPECT_EQ(data->formats().size(), 2);
    EXPECT_EQ(Pasteboard::filesIn(data.get()), paths);
}

TEST(Pasteboard, readsWhatOtherFileManagersWriteAndOnlyFiles)
{
    const struct {
        const char* type;
        QByteArray bytes;
        QList<QString> files;
    } cases[] = {
        {"x-special/gnome-copied-files", "cut\nfile:///a/b.txt\nfile:///c", {QStringLiteral("/a/b.txt"), QStringLiteral("/c")}},
        {"text/uri-list", "# comment\r\nfile:///x/y/\r\nhttps://example.com/z\r\nfile://localhost/q\r\n",
         {QStringLiteral("/x/y"), QStringLiteral("/q")}},
        {"text/uri-list", "https://example.com/z\r\n", {}},
        {"text/uri-list", "file://otherhost/etc/passwd\n", {}},
        {"text/plain", "file:///a/b.txt", {}},
    };
    for (const auto& item : cases) {
        QMimeData data;
        data.setData(QString::fromLatin1(item.type), item.bytes);
        EXPECT_EQ(Pasteboard::filesIn(&data), item.files) << item.bytes.toStdString();
    }
    EXPECT_TRUE(Pasteboard::filesIn(nullptr).isEmpty());
}

TEST(Pasteboard, everyWriteCountsAsAChange)
{
    Pasteboard& pasteboard = Pasteboard::general();
    const qint64 before = pasteboard.changeCount();
    pasteboard.writeFileURLs({QStringLiteral("/a")});
    EXPECT_EQ(pasteboard.changeCount(), before + 1);
    EXPECT_EQ(pasteboard.readFileURLs(), QList<QString>{QStringLiteral("/a")});
    EXPECT_TRUE(pasteboard.canReadFileURLs());
    auto* text = new QMimeData;
    text->setText(QStringLiteral("hello"));
    pasteboard.setMimeData(text);
    EXPECT_EQ(pasteboard.changeCount(), before + 2);
    EXPECT_FALSE(pasteboard.canReadFileURLs());
}
