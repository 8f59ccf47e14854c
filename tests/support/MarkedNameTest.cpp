/*
 * Runs a table of rename edits against MarkedName and checks both the field text and the real name
 * behind it. Each row builds its own MarkedName, compares its shown form, then feeds the edits in
 * order, since a later edit starts from the text the one before it left. The resulting name is
 * compared once, after the last edit.
 */
#include "support/MarkedName.h"

#include <gtest/gtest.h>


namespace {

// One edit of a field: its text afterwards and where it left the cursor.
struct FieldEdit {
    // The whole field after the edit, not just the typed part.
    QString text;
    // Counted in UTF-16 units from the start of the text, so 6 is the end of "R1␤R2.".
    qsizetype cursor;
};

} // namespace

// The field shows each character the rule marks as its mark, and the name
// the edits make keeps every character the user did not change: marks map
// back by where they stand, so alike marks and a name's own "␤" stay apart.
TEST(MarkedName, EditsOfTheShownNameKeepWhatTheUserLeft)
{
    const struct {
        const char* what;
        QString name;
        QString shown;
        // The cursor settles what the text alone cannot. Both "alike marks" rows turn "a␤␤b" into
        // "a␤b": cursor 2 means the second mark went and the newline stays, cursor 1 means the
        // first went and U+2028 stays.
        QList<FieldEdit> edits;
        QString result;
    } cases[] = {
        {"nothing changed", QStringLiteral("R1\nR2.txt"), QStringLiteral("R1␤R2.txt"), {}, QStringLiteral("R1\nR2.txt")},
        {"a new extension", QStringLiteral("R1\nR2.txt"), QStringLiteral("R1␤R2.txt"),
         {{QStringLiteral("R1␤R2."), 6}, {QStringLiteral("R1␤R2.m"), 7}, {QStringLiteral("R1␤R2.md"), 8}}, QStringLiteral("R1\nR2.md")},
        {"one letter", QStringLiteral("tab\there\r.txt"), QStringLiteral("tab␉here␍.txt"),
         {{QStringLiteral("tab␉her␍.txt"), 7}, {QStringLiteral("tab␉herE␍.txt"), 8}}, QStringLiteral("tab\therE\r.txt")},
        {"a name's own ␤", QStringLiteral("lit␤eral\nc"), QStringLiteral("lit␤eral␤c"), {{QStringLiteral("lit␤eral␤d"), 10}},
         QStringLiteral("lit␤eral\nd")},
        {"the second of two alike marks", QStringLiteral("a\n\u2028b"), QStringLiteral("a␤␤b"), {{QStringLiteral("a␤b"), 2}},
         QStringLiteral("a\nb")},
        {"the first of two alike marks", QStringLiteral("a\n\u2028b"), QStringLiteral("a␤␤b"), {{QStringLiteral("a␤b"), 1}},
         QStringLiteral("a\u2028b")},
        {"a typed ␤ is text", QStringLiteral("ab"), QStringLiteral("ab"), {{QStringLiteral("a␤b"), 2}}, QStringLiteral("a␤b")},
        {"an override's mark", QStringLiteral("photo\u202Egpj.exe"), QStringLiteral("photo⟨RLO⟩gpj.exe"),
         {{QStringLiteral("photo⟨RLO⟩gpj.ex"), 16}, {QStringLiteral("photo⟨RLO⟩gpj.exf"), 17}}, QStringLiteral("photo\u202Egpj.exf")},
        {"a mark cut into is text", QStringLiteral("photo\u202Egpj.exe"), QStringLiteral("photo⟨RLO⟩gpj.exe"),
         {{QStringLiteral("photo⟨RLOgpj.exe"), 9}}, QStringLiteral("photo⟨RLOgpj.exe")},
        {"typing inside a mark", QStringLiteral("photo\u202Egpj.exe"), QStringLiteral("photo⟨RLO⟩gpj.exe"),
         {{QStringLiteral("photo⟨RxLO⟩gpj.exe"), 8}}, QStringLiteral("photo⟨RxLO⟩gpj.exe")},
        {"the mark itself deleted", QStringLiteral("photo\u202Egpj.exe"), QStringLiteral("photo⟨RLO⟩gpj.exe"),
         {{QStringLiteral("photogpj.exe"), 5}}, QStringLiteral("photogpj.exe")},
        {"edits at both ends", QStringLiteral("\nstart.txt\n"), QStringLiteral("␤start.txt␤"),
         {{QStringLiteral("␤Start.txt␤"), 2}, {QStringLiteral("␤Start.tx␤"), 9}}, QStringLiteral("\nStart.tx\n")},
        {"undone back to the name", QStringLiteral("photo\u202Egpj.exe"), QStringLiteral("photo⟨RLO⟩gpj.exe"),
         {{QStringLiteral("photo⟨RLOgpj.exe"), 9}, {QStringLiteral("photo⟨RLO⟩gpj.exe"), 10}}, QStringLiteral("photo\u202Egpj.exe")},
        {"everything replaced", QStringLiteral("R1\nR2.txt"), QStringLiteral("R1␤R2.txt"), {{QStringLiteral("new"), 3}}, QStringLiteral("new")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MarkedName marked(c.name);
        EXPECT_EQ(marked.shown(), c.shown);
        for (const FieldEdit& edit : c.edits) {
            // The edit has to be worked out from the old text, the new text and the cursor, as no
            // removed or inserted range is passed.
            marked.edit(edit.text, edit.cursor);
            // The field must keep exactly what the user typed, even when a mark was cut into and
            // its remains, such as "⟨RLO", have become plain text.
            EXPECT_EQ(marked.shown(), edit.text);
        }
        // In the "undone" row, restoring the cut "⟩" must bring U+202E back, although a typed mark
        // otherwise counts as text.
        EXPECT_EQ(marked.name(), c.result);
    }
}
