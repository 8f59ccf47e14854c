#include "services/notes/NoteCovers.h"

#include "QtPrinters.h"
#include "TestFiles.h"

#include <QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(NoteCover, PlainText)
{
    const QList<std::pair<QString, QString>> cases = {
        {"- [x] **Done** with [a link](x.md) and [[Note|alias]]", "Done with a link and alias"},
        {"12. Step", "Step"},
        {"2026. Year", "2026. Year"},
        {"1.5 kg", "1.5 kg"},
        {"## > # Title", "Title"},
        {"+ item ![pic](p.png) ![[x.png]] `code` ~~gone~~", "item   code gone"},
        {"[not a link", "[not a link"},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(NoteCover::plain(line), expected) << line.toStdString();
}

TEST(NoteCover, FirstImage)
{
    using P = NoteCover::Picture;
    EXPECT_EQ(NoteCover::firstImage("![alt](<my pic.png> \"Title\")"), (P{"my pic.png", false}));
    EXPECT_EQ(NoteCover::firstImage("![alt](pic.png \"Title\")"), (P{"pic.png", false}));
    EXPECT_EQ(NoteCover::firstImage("a ![[Photo.JPG|300]]"), (P{"Photo.JPG", true}));
    EXPECT_EQ(NoteCover::firstImage("![[diagram.excalidraw]] ![a](b.png)"), std::nullopt);
    EXPECT_EQ(NoteCover::firstImage("![a]()"), std::nullopt);
    EXPECT_EQ(NoteCover::firstImage("no picture"), std::nullopt);
}

TEST(NoteCover, Parse)
{
    const NoteCover front = NoteCover::parse("---\ntitle: x\nCover: \"[[Banner.png]]\"\nimage: other.png\n---\n![[body.png]]\ntext");
    EXPECT_EQ(front.image, QStringLiteral("Banner.png"));
    EXPECT_TRUE(front.isWikiImage);
    EXPECT_EQ(front.excerpt, "text");
    EXPECT_EQ(NoteCover::parse("---\nBANNER: 'b.png'\nthumb: t.png\n---\n").image, QStringLiteral("b.png"));
    EXPECT_EQ(NoteCover::parse("---\nthumb: t.png\n---\n").image, std::nullopt);
    const NoteCover empty = NoteCover::parse("---\n---\ncover: x.png\n");
    EXPECT_EQ(empty.image, std::nullopt);
    EXPECT_EQ(empty.excerpt, "cover: x.png");

    const NoteCover titled = NoteCover::parse("# Title\n\n![](cover.jpg)\nThe paragraph.\n```\ncode\n```\n| a | b |\n<!-- c -->\n");
    EXPECT_EQ(titled.image, QStringLiteral("cover.jpg"));
    EXPECT_FALSE(titled.isWikiImage);
    EXPECT_EQ(titled.excerpt, "The paragraph.");
    EXPECT_EQ(NoteCover::parse("# Title\r\n\r\nLine one\r\n").excerpt, "Line one");

    QString lines;
    for (int i = 0; i < 50; ++i)
        lines += QStringLiteral("abcdefghijklmnopq%1\n").arg(i, 3, 10, QChar(u'0'));
    const NoteCover long_ = NoteCover::parse(lines + "![p](late.png)\n");
    EXPECT_EQ(long_.excerpt.size(), 281);
    EXPECT_TRUE(long_.excerpt.endsWith(QChar(0x2026)));
    EXPECT_EQ(long_.image, QStringLiteral("late.png"));
    EXPECT_EQ(NoteCover::parse(QString()), NoteCover{});
}

TEST(NoteCovers, ResolvesAndCaches)
{
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/covers-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString v = dir.path();
    QDir().mkpath(v + "/.obsidian");
    writeFile(v + "/pics/Banner.png", "png");
    writeFile(v + "/n/attachments/pic one.png", "png");
    writeFile(v + "/n/a.md", "---\ncover: \"[[Banner.png]]\"\n---\n");
    writeFile(v + "/n/b.md", "![x](attachments/pic%20one.png)");
    writeFile(v + "/n/c.md", "---\nimage: https://x.org/p.png\n---\n");
    const auto coverOf = [](const QString& path) {
        FileItem item;
        item.url = path;
        item.modified = QFileInfo(path).lastModified();
        return QCoro::waitFor(NoteCovers::shared().cover(item));
    };
    EXPECT_EQ(coverOf(v + "/n/a.md").second, v + "/pics/Banner.png");
    EXPECT_EQ(coverOf(v + "/n/b.md").second, v + "/n/attachments/pic one.png");
    const auto web = coverOf(v + "/n/c.md");
    EXPECT_EQ(web.first.image, QStringLiteral("https://x.org/p.png"));
    EXPECT_EQ(web.second, std::nullopt);
    const auto missing = coverOf(v + "/n/missing.md");
    EXPECT_EQ(missing.first, NoteCover{});
    EXPECT_EQ(missing.second, std::nullopt);
    // An unchanged note is not read again.
    QFile::remove(v + "/pics/Banner.png");
    EXPECT_EQ(coverOf(v + "/n/a.md").second, v + "/pics/Banner.png");
}

} // namespace
