// The program's way to its engines, linked as the program is: the forwarders
// of src/app/modules, the core and views whole and exported, and no engine.
#include "app/modules/EngineModules.h"
#include "platform/media/HeifFile.h"
#include "platform/media/ImageSource.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/PdfFile.h"
#include "platform/media/PdfJoin.h"
#include "platform/media/SubjectCutout.h"
#include "platform/media/TextRecognizer.h"
#include "platform/media/ThumbnailGenerator.h"
#include "support/Sha256.h"
#include "views/content/media/MediaPlayerView.h"
#include "views/content/pdf/PdfPagesView.h"
#include "views/notes/MarkdownDisplay.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The libraries the process has mapped, by file name.
QStringList mappedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.lastIndexOf('/');
        if (slash >= 0 && line.contains(".so"))
            names.append(QString::fromUtf8(line.mid(slash + 1)));
    }
    names.removeDuplicates();
    return names;
}

bool isMapped(const QString& prefix)
{
    const QStringList names = mappedLibraries();
    return std::any_of(names.begin(), names.end(), [&](const QString& name) { return name.startsWith(prefix); });
}

const QStringList engineLibraries{QStringLiteral("libQt6WebEngineCore"), QStringLiteral("libQt6Quick"),
                                  QStringLiteral("libQt6Pdf"), QStringLiteral("libQt6PdfWidgets"), QStringLiteral("libavformat"),
                                  QStringLiteral("libavcodec"), QStringLiteral("libexiv2"),
                                  QStringLiteral("libQt6Multimedia"), QStringLiteral("libheif"),
                                  QStringLiteral("libtesseract"), QStringLiteral("libopencv_imgproc"),
                                  QStringLiteral("libqpdf"), QStringLiteral("libcrypto")};

class EngineModulesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qputenv("TOLLIN_MODULE_DIR", TOLLIN_TEST_BUILD_DIR "/modules"); }
    QTemporaryDir folder;
};

} // namespace

// First: before any engine is asked for, none of their libraries is in the process.
TEST_F(EngineModulesTest, NoEngineIsLoadedBeforeItsFirstUse)
{
    for (const QString& library : engineLibraries)
        EXPECT_FALSE(isMapped(library)) << qPrintable(library);
}

// Before the media engines, some of whose libraries load libcrypto too.
TEST_F(EngineModulesTest, TheHashEngineOpensOnFirstUseAndCopiesItsState)
{
    ASSERT_FALSE(isMapped(QStringLiteral("libcrypto")));
    Sha256 hash;
    hash.add("head|");
    EXPECT_TRUE(isMapped(QStringLiteral("libcrypto")));
    // Only libcrypto's computation can be copied: a copy shows the engine, not Qt's hash, answered.
    std::optional<Sha256> copy = hash.copy();
    ASSERT_TRUE(copy);
    copy->add("tail");
    EXPECT_EQ(Sha256::hex(copy->result()), Sha256::hex(Sha256::digest("head|tail")));
    EXPECT_EQ(Sha256::hex(hash.result()), Sha256::hex(QCryptographicHash::hash("head|", QCryptographicHash::Sha256)));
    EXPECT_EQ(Sha256::hex(Sha256::digest("abc")), QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

TEST_F(EngineModulesTest, TheMediaEnginesOpenOnFirstUseAndAnswer)
{
    const QString pdf = folder.filePath(QStringLiteral("page.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A5));
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("Page"));
    }
    ASSERT_FALSE(isMapped(QStringLiteral("libQt6Pdf")));
    const std::optional<QSizeF> size = PdfFile::firstPageSize(pdf);
    ASSERT_TRUE(size);
    EXPECT_NEAR(size->width(), 419.5, 1.0);
    EXPECT_TRUE(isMapped(QStringLiteral("libQt6Pdf")));
    EXPECT_FALSE(ThumbnailGenerator::generate(pdf, 64).isNull());
    QFile device(pdf);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    EXPECT_EQ(PdfFile::pageCount(device), 1);

    const QString png = folder.filePath(QStringLiteral("picture.png"));
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(png));
    const std::optional<QVariantMap> properties = ImageSource::properties(png);
    ASSERT_TRUE(properties);
    EXPECT_EQ(properties->value(ImageSource::Key::pixelWidth).toInt(), 30);
    EXPECT_TRUE(isMapped(QStringLiteral("libexiv2")));

    const QString text = folder.filePath(QStringLiteral("notes.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a video\n");
    file.close();
    ASSERT_FALSE(isMapped(QStringLiteral("libavformat")));
    EXPECT_FALSE(MediaAsset::load(text).opened);
    EXPECT_TRUE(ThumbnailGenerator::video(text, 64).isNull());
    EXPECT_TRUE(isMapped(QStringLiteral("libavformat")));

    ASSERT_FALSE(isMapped(QStringLiteral("libheif")));
    EXPECT_EQ(HeifFile::size(QByteArray("\0\0\0\x18" "ftypheic" "not a picture", 25)), std::nullopt);
    EXPECT_TRUE(isMapped(QStringLiteral("libheif")));

    ASSERT_FALSE(isMapped(QStringLiteral("libqpdf")));
    EXPECT_EQ(PdfJoin::check(pdf), std::nullopt);
    EXPECT_EQ(PdfJoin::check(text), PdfJoin::Problem::unreadable);
    EXPECT_TRUE(isMapped(QStringLiteral("libqpdf")));

    ASSERT_FALSE(isMapped(QStringLiteral("libopencv_imgproc")));
    EXPECT_EQ(SubjectCutout::cutOut(picture).error(), SubjectCutout::Failure::noSubject);
    EXPECT_TRUE(isMapped(QStringLiteral("libopencv_imgproc")));

    ASSERT_FALSE(isMapped(QStringLiteral("libtesseract")));
    EXPECT_EQ(TextRecognizer::lines(picture, 72, CancelFlag()).value(), QStringList());
    EXPECT_TRUE(isMapped(QStringLiteral("libtesseract")));
}

TEST_F(EngineModulesTest, TheWebEngineOpensForTheFirstNoteView)
{
    ASSERT_FALSE(isMapped(QStringLiteral("libQt6WebEngineCore")));
    std::unique_ptr<MarkdownDisplay> display(MarkdownDisplay::create([](const QString&) {}, nullptr));
    ASSERT_TRUE(display);
    EXPECT_STREQ(display->metaObject()->className(), "MarkdownView");
    EXPECT_TRUE(isMapped(QStringLiteral("libQt6WebEngineCore")));
    QSignalSpy ready(display.get(), SIGNAL(pageReady()));
    display->render(QStringLiteral("# Title"), folder.filePath(QStringLiteral("note.md")), false);
    EXPECT_TRUE(ready.wait(30'000));
}

TEST_F(EngineModulesTest, PdfPagesOpenTheirEngineForTheFirstDocument)
{
    const QString pdf = folder.filePath(QStringLiteral("pages.pdf"));
    {
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("Page"));
    }
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_FALSE(isMapped(QStringLiteral("libQt6PdfWidgets")));
    std::unique_ptr<PdfPagesView> pages(PdfPagesView::open(written.readAll(), nullptr));
    EXPECT_TRUE(pages);
    EXPECT_TRUE(isMapped(QStringLiteral("libQt6PdfWidgets")));
    EXPECT_EQ(PdfPagesView::open(QByteArray("plain text"), nullptr), nullptr);
}

TEST_F(EngineModulesTest, ThePlayerOpensItsEngineForTheFirstMediaFile)
{
    const QString notMedia = folder.filePath(QStringLiteral("not.mp4"));
    QFile file(notMedia);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain text");
    file.close();
    ASSERT_FALSE(isMapped(QStringLiteral("libQt6Multimedia")));
    std::unique_ptr<MediaPlayerView> player(MediaPlayerView::open(notMedia, nullptr));
    ASSERT_TRUE(player);
    EXPECT_TRUE(isMapped(QStringLiteral("libQt6Multimedia")));
    QDeadlineTimer limit(MediaPlayerView::openLimitMs + 5000);
    while (!player->failure() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(player->failure());
}

TEST_F(EngineModulesTest, AnInstalledProgramFindsItsModules)
{
    QProcess install;
    install.start(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(TOLLIN_TEST_BUILD_DIR),
                                            QStringLiteral("--prefix"), folder.path()});
    ASSERT_TRUE(install.waitForFinished(120'000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    const QString program = folder.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QFileInfo(program + QStringLiteral("/tollin")).isExecutable());
    qunsetenv("TOLLIN_MODULE_DIR");
    const QStringList folders = EngineModules::folders(program);
    for (const char* name : {"web", "pdf", "pdfview", "mediaview", "av", "exif", "heif", "ocr", "cutout", "qpdf", "sha256"}) {
        const auto found = std::find_if(folders.begin(), folders.end(), [&](const QString& where) {
            return QFileInfo::exists(where + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".so"));
        });
        ASSERT_NE(found, folders.end()) << name;
        EXPECT_EQ(*found, folder.filePath(QStringLiteral("lib/tollin"))) << name;
    }
    qputenv("TOLLIN_MODULE_DIR", TOLLIN_TEST_BUILD_DIR "/modules");
}

TEST_F(EngineModulesTest, AMissingModuleGivesTheAnswerForAnUnreadableFile)
{
    qputenv("TOLLIN_MODULE_DIR", folder.path().toUtf8());
    EXPECT_EQ(EngineModules::table("nonexistent"), nullptr);
    EXPECT_EQ(EngineModules::table("nonexistent"), nullptr);
    qputenv("TOLLIN_MODULE_DIR", TOLLIN_TEST_BUILD_DIR "/modules");
}
