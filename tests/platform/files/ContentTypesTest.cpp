#include "platform/files/ContentTypes.h"

#include <gtest/gtest.h>

TEST(ContentTypes, conformanceByExtension)
{
    EXPECT_TRUE(ContentTypes::conforms(QStringLiteral("png"), false, QStringLiteral("public.image")));
    EXPECT_TRUE(ContentTypes::conforms(QStringLiteral("mp4"), false, QStringLiteral("public.movie")));
    EXPECT_TRUE(ContentTypes::conforms(QStringLiteral("mp3"), false, QStringLiteral("public.audio")));
    EXPECT_TRUE(ContentTypes::conforms(QStringLiteral("pdf"), false, QStringLiteral("com.adobe.pdf")));
    EXPECT_TRUE(ContentTypes::conforms(QStringLiteral("txt"), false, QStringLiteral("public.text")));
    EXPECT_TRUE(ContentTypes::conforms(QStringLiteral("cpp"), false, QStringLiteral("public.source-code")));
    EXPECT_TRUE(ContentTypes::conforms(QStringLiteral("sh"), false, QStringLiteral("public.script")));
    EXPECT_TRUE(ContentTypes::conforms(QStringLiteral("docx"), false, QStringLiteral("public.composite-content")));
    EXPECT_TRUE(ContentTypes::conforms(QStringLiteral("ods"), false, QStringLiteral("public.spreadsheet")));
    EXPECT_TRUE(ContentTypes::conforms(QStringLiteral("ttf"), false, QStringLiteral("public.font")));
    EXPECT_TRUE(ContentTypes::conforms(QStringLiteral("woff"), false, QStringLiteral("public.font")));
    EXPECT_FALSE(ContentTypes::conforms(QStringLiteral("txt"), false, QStringLiteral("public.font")));
    EXPECT_TRUE(ContentTypes::conforms(QStringLiteral("desktop"), false, QStringLiteral("com.apple.application")));
    EXPECT_FALSE(ContentTypes::conforms(QStringLiteral("png"), false, QStringLiteral("public.text")));
    EXPECT_FALSE(ContentTypes::conforms(QStringLiteral("zip"), false, QStringLiteral("public.composite-content")));
    EXPECT_FALSE(ContentTypes::conforms(QString(), false, QStringLiteral("public.text")));
    EXPECT_TRUE(ContentTypes::conforms(QString(), true, QStringLiteral("public.folder")));
    EXPECT_FALSE(ContentTypes::conforms(QStringLiteral("png"), true, QStringLiteral("public.image")));
    EXPECT_TRUE(ContentTypes::isPlainText(QStringLiteral("md")));
    EXPECT_FALSE(ContentTypes::isPlainText(QStringLiteral("png")));
}
