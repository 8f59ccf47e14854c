#include "services/notes/NoteExport.h"

#include "platform/files/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

void writeExportFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readExportFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(NoteExport, GoesBesideTheNoteAtAFreeName)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    EXPECT_EQ(NoteExport::destination(d + "/Plan.md", NoteExport::Format::html), d + "/Plan.html");
    EXPECT_EQ(NoteExport::destination(d + "/a.b.md", NoteExport::Format::pdf), d + "/a.b.pdf");

    // Twice in one format: the second file gets the next free name, the first stays.
    const auto first = NoteExport::writeNew(NoteExport::destination(d + "/Plan.md", NoteExport::Format::html), "one");
    ASSERT_TRUE(first);
    const auto second = NoteExport::writeNew(NoteExport::destination(d + "/Plan.md", NoteExport::Format::html), "two");
    ASSERT_TRUE(second);
    EXPECT_EQ(*first, d + "/Plan.html");
    EXPECT_EQ(*second, d + "/Plan 2.html");
    EXPECT_EQ(readExportFile(d + "/Plan.html"), "one");

    // A name taken between choosing it and writing: the next one, nothing replaced.
    const auto raced = NoteExport::writeNew(d + "/Plan.html", "three");
    ASSERT_TRUE(raced);
    EXPECT_EQ(*raced, d + "/Plan 3.html");
    EXPECT_EQ(readExportFile(d + "/Plan.html"), "one");

    // A finished PDF moves into place the same way; no temporary is left.
    // The printer's owner-only mode becomes that of any new file, as the HTML's.
    const QString temporary = NoteExport::temporaryBeside(d + "/Plan.pdf");
    writeExportFile(temporary, "%PDF");
    ASSERT_EQ(::chmod(QFile::encodeName(temporary).constData(), 0600), 0);
    writeExportFile(d + "/Plan.pdf", "old");
    const auto placed = NoteExport::placeNew(temporary, d + "/Plan.pdf");
    ASSERT_TRUE(placed);
    EXPECT_EQ(*placed, d + "/Plan 2.pdf");
    EXPECT_EQ(readExportFile(d + "/Plan.pdf"), "old");
    EXPECT_FALSE(QFile::exists(temporary));
    const auto modeOf = [](const QString& path) {
        struct stat info {};
        ::stat(QFile::encodeName(path).constData(), &info);
        return info.st_mode & 07777;
    };
    EXPECT_EQ(modeOf(*placed), modeOf(*first));
    EXPECT_EQ(modeOf(*placed), FileSystem::newFileMode());

    EXPECT_FALSE(NoteExport::writeNew(d + "/missing/Plan.html", "x"));
}

TEST(NoteExport, MakesThePageStandalone)
{
    QTemporaryDir dir;
    const QString web = dir.path() + "/Web";
    ASSERT_TRUE(QDir().mkpath(web + "/katex"));
    writeExportFile(web + "/katex/katex.min.css", "@font-face{src:url(fonts/KaTeX_Main.woff2)} .a{background:url(data:x)}");

    const QString page = QStringLiteral("<!doctype html>\n<html><head><meta charset=\"utf-8\"><base href=\"tollin-local://files/notes/\">"
                                        "<link id=\"katex-css\" rel=\"stylesheet\" href=\"tollin-local://files") +
                         web + QStringLiteral("/katex/katex.min.css\"></head><body><img src=\"tollin-local://files/notes/a%20b.png\">"
                                              "<img src=\"pic.png\"></body></html>");
    const QString out = NoteExport::standalone(page);
    EXPECT_FALSE(out.contains("<base"));
    EXPECT_FALSE(out.contains("tollin-local:"));
    EXPECT_TRUE(out.contains("<style>@font-face{src:url(\"file://" + web + "/katex/fonts/KaTeX_Main.woff2\")}"));
    EXPECT_TRUE(out.contains("url(data:x)"));
    EXPECT_TRUE(out.contains("<img src=\"file:///notes/a%20b.png\">"));
    EXPECT_TRUE(out.contains("<img src=\"pic.png\">"));

    // A page without a base element and without program URLs is kept as it is.
    const QString plain = QStringLiteral("<!doctype html>\n<html><head></head><body><p>x</p></body></html>");
    EXPECT_EQ(NoteExport::standalone(plain), plain);
}

} // namespace
