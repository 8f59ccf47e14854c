#include "services/notes/NoteAttachments.h"

#include "QtPrinters.h"
#include "TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QByteArray attachmentPng()
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The links of the data's pictures placed for `note`, as the note editor takes them: none when it holds none.
std::expected<std::optional<QString>, Error> markdown(const QMimeData& data, const QString& note)
{
    const std::optional<NoteAttachments::Pictures> pictures = NoteAttachments::pictures(data);
    if (!pictures)
        return std::optional<QString>();
    const auto links = NoteAttachments::links(*pictures, note);
    if (!links)
        return std::unexpected(links.error());
    return std::optional<QString>(*links);
}

// The outcome as text: the Markdown, "<none>" or "<error>".
QString pasted(const std::expected<std::optional<QString>, Error>& result)
{
    if (!result)
        return QStringLiteral("<error>");
    return result->value_or(QStringLiteral("<none>"));
}

struct PastedPictures : ::testing::Test {
    QTemporaryDir dir;
    QString v, note;
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        v = dir.path();
        note = v + "/notes/n.md";
        writeFile(note, "x");
    }
    QString paste(const QStringList& files)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& file : files)
            urls.append(QUrl::fromLocalFile(file));
        data.setUrls(urls);
        return pasted(markdown(data, note));
    }
};

TEST_F(PastedPictures, FilesAreLinkedOrCopied)
{
    writeFile(v + "/img/cat.png", "cat");
    writeFile(v + "/img/IMG_0001.JPG", "jpg");
    writeFile(v + "/img/cat (1).png", "c1");
    writeFile(v + "/img/a [1].png", "a1");
    writeFile(v + "/notes/pics/cat.png", "near");
    writeFile(v + "/img/doc.pdf", "pdf");

    EXPECT_EQ(paste({v + "/notes/pics/cat.png"}), "![cat](pics/cat.png)");
    EXPECT_FALSE(QFileInfo::exists(v + "/notes/attachments"));
    EXPECT_EQ(paste({v + "/img/cat.png", v + "/img/doc.pdf"}), "<none>");
    EXPECT_FALSE(QFileInfo::exists(v + "/notes/attachments"));

    EXPECT_EQ(paste({v + "/img/cat.png", v + "/img/IMG_0001.JPG"}),
              "![cat](attachments/cat.png)\n![IMG_0001](attachments/IMG_0001.JPG)");
    EXPECT_EQ(paste({v + "/img/cat.png"}), "![cat 2](attachments/cat%202.png)");
    EXPECT_TRUE(QFileInfo::exists(v + "/img/cat.png"));
    QFile copy(v + "/notes/attachments/cat 2.png");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "cat");
    EXPECT_EQ(paste({v + "/img/cat (1).png"}), "![cat (1)](attachments/cat%20%281%29.png)");
    EXPECT_EQ(paste({v + "/img/a [1].png"}), "![a 1](attachments/a%20%5B1%5D.png)");
    EXPECT_EQ(paste({v + "/img/missing.png"}), "<error>");
}

TEST_F(PastedPictures, ImageDataBecomesANewPng)
{
    QMimeData text;
    text.setText("hello");
    text.setData("image/png", attachmentPng());
    EXPECT_EQ(pasted(markdown(text, note)), "<none>");

    QMimeData png;
    png.setData("image/png", attachmentPng());
    const auto first = markdown(png, note);
    ASSERT_TRUE(first.has_value() && first->has_value());
    EXPECT_TRUE(first->value().startsWith("![pasted-image-")) << first->value().toStdString();
    const QStringList saved = QDir(v + "/notes/attachments").entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(first->value(), "![" + saved[0].chopped(4) + "](attachments/" + saved[0] + ")");

    QMimeData image;
    QImage picture(3, 3, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    image.setImageData(picture);
    const auto converted = markdown(image, note);
    ASSERT_TRUE(converted.has_value() && converted->has_value());
    EXPECT_EQ(QDir(v + "/notes/attachments").entryList(QDir::Files).size(), 2);
    const std::optional<QByteArray> data = NoteAttachments::pngData(image);
    ASSERT_TRUE(data.has_value());
    EXPECT_TRUE(data->startsWith("\x89PNG"));

    EXPECT_EQ(pasted(markdown(QMimeData(), note)), "<none>");
}

} // namespace
