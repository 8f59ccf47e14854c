#include "services/notes/ListEditing.h"

#include <gtest/gtest.h>

namespace {

using ListEditing::Continuation;
using ListEditing::Edit;

TEST(ListEditing, ReturnContinuesOrEndsTheList)
{
    const struct {
        const char* line;
        std::optional<QString> next; // none: the item is emptied
        bool isItem = true;
    } cases[] = {
        {"- milk", "\n- "},
        {"  * milk", "\n  * "},
        {"+\tmilk", "\n+\t"},
        {"3) step", "\n4) "},
        {"9. last", "\n10. "},
        {"007. x", "\n8. "},
        {"- [x] done", "\n- [ ] "},
        {"1. [ ] a", "\n2. [ ] "},
        {"- [ ]without", "\n- "},
        {"99999999999999999999. huge", "\n "}, // a number past 64 bits: no marker
        {"- ", std::nullopt},
        {"1. ", std::nullopt},
        {"- [ ] ", std::nullopt},
        {"-milk", std::nullopt, false},
        {"#1. x", std::nullopt, false},
        {"plain text", std::nullopt, false},
        {"", std::nullopt, false},
    };
    for (const auto& c : cases) {
        const QString line = QString::fromUtf8(c.line);
        const std::optional<Continuation> result = ListEditing::continuation(line);
        if (!c.isItem) {
            EXPECT_FALSE(result) << c.line;
            continue;
        }
        ASSERT_TRUE(result) << c.line;
        if (c.next) {
            EXPECT_EQ(result->next, *c.next) << c.line;
            EXPECT_FALSE(result->endList) << c.line;
        } else {
            EXPECT_EQ(result->endList, (Edit{0, line.size(), QString()})) << c.line;
        }
    }
}

TEST(ListEditing, TaskKeyTicksUnticksOrMakesATask)
{
    const struct {
        const char* line;
        Edit edit;
    } cases[] = {
        {"- [ ] call", {3, 1, "x"}},
        {"- [x] call", {3, 1, " "}},
        {"  2. [X] call", {6, 1, " "}},
        {"- call", {2, 0, "[ ] "}},
        {"  call", {2, 0, "- [ ] "}},
        {"", {0, 0, "- [ ] "}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListEditing::toggleTask(QString::fromUtf8(c.line)), c.edit) << c.line;
}

} // namespace
