/*
 * Checks how a path and two flags are turned into a file category, and which symbol and tint a
 * category then shows. For ordinary files the extension decides; the flags cover folders and
 * packages, whatever the name looks like. The paths are plain strings and no files are created for
 * them.
 */
#include "records/FileCategory.h"

#include <gtest/gtest.h>

namespace {

struct CategoryCase {
    const char* name;
    bool isFolder;
    FileCategory::Value expected;
};

TEST(FileCategory, ClassifiesByExtension)
{
    // Extensions match in any case, as "photo.JPG" shows, and unknown or missing ones give other.
    // The folder flag wins over the extension: "pics.jpg" and "editor.desktop" are folders once it
    // is set.
    const CategoryCase cases[] = {
        {"photo.JPG", false, FileCategory::image},
        {"clip.mp4", false, FileCategory::video},
        {"song.mp3", false, FileCategory::audio},
        {"paper.pdf", false, FileCategory::pdf},
        {"disk.iso", false, FileCategory::diskImage},
        {"mac.dmg", false, FileCategory::diskImage},
        {"bundle.zip", false, FileCategory::archive},
        {"bundle.tar", false, FileCategory::archive},
        {"letter.docx", false, FileCategory::other},
        {"main.ts", false, FileCategory::code},
        {"Cargo.lock", false, FileCategory::code},
        {"script.sh", false, FileCategory::code},
        {"main.cpp", false, FileCategory::code},
        {"tool.py", false, FileCategory::code},
        {"config.json", false, FileCategory::data},
        {"feed.xml", false, FileCategory::data},
        {"table.csv", false, FileCategory::data},
        {"list.yaml", false, FileCategory::data},
        {"notes.txt", false, FileCategory::text},
        {"readme.md", false, FileCategory::text},
        {"editor.desktop", false, FileCategory::app},
        {"Tool-x86_64.AppImage", false, FileCategory::app},
        {"editor.desktop", true, FileCategory::folder},
        {"Tool.app", false, FileCategory::other},
        {"Tool.app", true, FileCategory::folder},
        {"Makefile", false, FileCategory::other},
        {"blob.unknownext", false, FileCategory::other},
        {"pics.jpg", true, FileCategory::folder},
    };
    for (const auto& c : cases) {
        const FileCategory category(QStringLiteral("/x/") + QString::fromUtf8(c.name), c.isFolder, false);
        EXPECT_EQ(category, c.expected) << c.name;
    }
    // The third argument marks a package; it settles the category here, as "thing" has no
    // extension to go by.
    EXPECT_EQ(FileCategory(QStringLiteral("/x/thing"), false, true), FileCategory::package);
}

TEST(FileCategory, SymbolsAndTints)
{
    EXPECT_EQ(FileCategory(FileCategory::folder).symbol(), QStringLiteral("folder.fill"));
    EXPECT_EQ(FileCategory(FileCategory::code).symbol(), QStringLiteral("chevron.left.forwardslash.chevron.right"));
    EXPECT_EQ(FileCategory(FileCategory::folder).tint(), Tint::ofToken(ColorToken::accent));
    // Compared with each other and not with a fixed colour, so the shared tint may change as long
    // as it changes for both.
    EXPECT_EQ(FileCategory(FileCategory::diskImage).tint(), FileCategory(FileCategory::archive).tint());
    EXPECT_EQ(FileCategory(FileCategory::other).tint(), Tint::ofToken(ColorToken::textSecondary));
}

} // namespace
