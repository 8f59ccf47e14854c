/*
 * Checks that the symbol names and file category icons resolve to readable SVG resources, and that
 * an unknown name gives an empty path.
 */
#include "support/Symbols.h"

#include "records/FileCategory.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(Symbols, EveryNameLeadsToACompiledInSvg)
{
    QStringList names = Symbols::names();
    // Steps through the categories by number, so it relies on folder to other being consecutive
    // values.
    for (int c = FileCategory::folder; c <= FileCategory::other; ++c)
        names.append(FileCategory(FileCategory::Value(c)).symbol());
    for (const QString& name : names) {
        const QString path = Symbols::resourcePath(name);
        ASSERT_FALSE(path.isEmpty()) << name.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_TRUE(file.readAll().startsWith("<svg")) << path.toStdString();
    }
    EXPECT_TRUE(Symbols::resourcePath(QStringLiteral("no.such.symbol")).isEmpty());
}
