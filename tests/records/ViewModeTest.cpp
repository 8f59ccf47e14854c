#include "records/ViewMode.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(ViewMode, RawValues)
{
    QStringList raw;
    for (const ViewMode mode : ViewModes::allCases()) {
        raw.append(ViewModes::rawValue(mode));
        EXPECT_EQ(ViewModes::fromRawValue(ViewModes::rawValue(mode)), mode);
    }
    EXPECT_EQ(raw, (QStringList{"grid", "list", "columns", "table"}));
    EXPECT_FALSE(ViewModes::fromRawValue(QStringLiteral("Grid")).has_value());
    EXPECT_FALSE(ViewModes::fromRawValue(QString()).has_value());
}
