#include "views/review/DiffText.h"

#include "DrawnTexts.h"
#include "GitTestRepo.h"
#include "WidgetImages.h"

#include "views/controls/style/ControlStyle.h"

#include "views/review/DiffRowsView.h"
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using DiffRow = DiffText::Row;

QString joinedRows(const QList<DiffRow>& rows)
{
    static const char* const names[] = {"file", "hunk", "added", "removed", "context", "note"};
    QStringList parts;
    for (const DiffRow& row : rows)
        parts.append(QString::fromLatin1(names[int(row.kind)]) + u':' + row.text);
    return parts.join(u'\n');
}

} // namespace

TEST(DiffText, ParsesGitsUnifiedDiffs)
{
    const struct {
        const char* diff;
        const char* rows;
    } cases[] = {
        {"", ""},
        // A rename: the new path, then where it came from (the final line feed ends with an empty row).
        {"diff --git a/old.txt b/new.txt\nsimilarity index 90%\nrename from old.txt\nrename to new.txt\n",
         "file:new.txt\nnote:Renamed from old.txt\ncontext:"},
        {"diff --git a/src/x.c b/src/y.c\nnew file mode 100644\nindex 0000000..e69de29\n--- /dev/null\n+++ b/src/y.c\n"
         "@@ -0,0 +1,2 @@\n+one\n+two",
         "file:src/y.c\nnote:New file\nhunk:@@ -0,0 +1,2 @@\nadded:+one\nadded:+two"},
        {"diff --git a/gone b/gone\ndeleted file mode 100644", "file:gone\nnote:Deleted"},
        {"diff --git a/p.png b/p.png\nindex 1..2 100644\nBinary files a/p.png and b/p.png differ\n",
         "file:p.png\nnote:Binary file\ncontext:"},
        {"diff --git a/run b/run\nold mode 100644\nnew mode 100755", "file:run"},
        // Text before the first header is not shown; a hunk header alone is enough.
        {"warning: something\n@@ -1 +1 @@\n-a\n+b\n \\ No newline at end of file",
         "hunk:@@ -1 +1 @@\nremoved:-a\nadded:+b\ncontext: \\ No newline at end of file"},
        // Body lines that begin like headers stay body lines.
        {"diff --git a/list.md b/list.md\n--- a/list.md\n+++ b/list.md\n@@ -1,3 +1,3 @@\n--- old rule\n+++ new rule\n"
         " index 3\n-rename from x",
         "file:list.md\nhunk:@@ -1,3 +1,3 @@\nremoved:--- old rule\nadded:+++ new rule\ncontext: index 3\nremoved:-rename from x"},
        // An empty line in a hunk, a trailing line feed, and CR LF line ends.
        {"@@ -1,2 +1,2 @@\r\n a\r\n\r\n+b\r\n", "hunk:@@ -1,2 +1,2 @@\ncontext: a\ncontext:\nadded:+b\ncontext:"},
        // Without any header: added lines and context, never removed.
        {"+a\n-b\nc", "added:+a\ncontext:-b\ncontext:c"},
        // No " b/" in the header: what follows its prefix.
        {"diff --git odd\n", "file:odd\ncontext:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(joinedRows(DiffText::lines(QString::fromUtf8(c.diff))), QString::fromUtf8(c.rows)) << c.diff;
}

// A file's header names the file itself: git writes a name holding a
// control character, a quote or a backslash C-quoted (and, by default,
// each byte outside ASCII as an octal escape), and that quoting is undone.
TEST(DiffText, FileHeadersNameTheFileAsItIs)
{
    const struct {
        const char* diff;
        QString name;
    } cases[] = {
        {R"(diff --git "a/G1\nG2.txt" "b/G1\nG2.txt")", QStringLiteral("G1\nG2.txt")},
        {R"(diff --git "a/t\tab" "b/t\tab")", QStringLiteral("t\tab")},
        {R"(diff --git "a/c\rr" "b/c\rr")", QStringLiteral("c\rr")},
        {R"(diff --git "a/q\"uote \\ b/x" "b/q\"uote \\ b/x")", QStringLiteral("q\"uote \\ b/x")},
        {R"(diff --git "a/\303\251t\303\251.md" "b/\303\251t\303\251.md")", QStringLiteral("été.md")},
        {R"(diff --git "a/ctl\034x" "b/ctl\034x")", QStringLiteral("ctl\x1cx")},
        {R"(diff --git "a/bell\a\b\f\v" "b/bell\a\b\f\v")", QStringLiteral("bell\a\b\f\v")},
        {R"(diff --git a/plain.txt "b/new\nname")", QStringLiteral("new\nname")},
        {R"(diff --git "a/old\nname" b/plain.txt)", QStringLiteral("plain.txt")},
        {"diff --git a/u\u2028v b/u\u2028v", QStringLiteral("u\u2028v")},
        {"diff --git a/src/x.c b/src/y.c", QStringLiteral("src/y.c")},
        {"diff --git a/with space b/with space", QStringLiteral("with space")},
        // A byte outside UTF-8 stays that byte, as every name read from the disk keeps it.
        {R"(diff --git "a/\377x" "b/\377x")", QString(QChar(0xDCFF)) + u'x'},
    };
    for (const auto& c : cases) {
        const QList<DiffRow> rows = DiffText::lines(QString::fromUtf8(c.diff));
        ASSERT_FALSE(rows.isEmpty()) << c.diff;
        EXPECT_EQ(rows.first().kind, DiffText::Kind::file) << c.diff;
        EXPECT_EQ(rows.first().text, c.name) << c.diff;
    }
    const QList<DiffRow> renamed =
        DiffText::lines(QString::fromUtf8(R"(diff --git "a/old\nname" b/new
rename from "old\nname"
rename to new)"));
    ASSERT_EQ(renamed.size(), 2);
    EXPECT_EQ(renamed[1].text, QStringLiteral("Renamed from old\nname"));
}

// The real git's diff of files whose names hold a line feed, a tab, a
// carriage return and the line and paragraph separators: each file row
// shows the name by the rule of every name, on its one line.
TEST(DiffText, FileRowsShowGitsQuotedNamesOnOneLine)
{
    GitTestRepo repo;
    const QStringList names{QStringLiteral("G1\nG2.txt"), QStringLiteral("T\tab.txt"), QStringLiteral("C\rR.txt"),
                            QStringLiteral("U1\u2028U2.txt"), QStringLiteral("P1\u2029P2.txt"), QStringLiteral("été\n.md")};
    for (const QString& name : names)
        repo.write(name, "one\n");
    repo.commitAll();
    for (const QString& name : names)
        repo.write(name, "two\n");
    const QString diff = repo.git({QStringLiteral("diff")});
    DiffText view(diff, QString());
    view.resize(600, 900);
    view.show();
    QApplication::processEvents();
    QStringList files;
    for (const DiffRow& row : view.rows())
        if (row.kind == DiffText::Kind::file)
            files.append(row.text);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, sorted);
    const QStringList drawn = DrawnTexts::textsOf(*view.rowsView()->viewport());
    for (const QString& name : names)
        EXPECT_TRUE(drawn.contains(ControlStyle::singleLine(name))) << ControlStyle::singleLine(name).toStdString();
    saveArtifactOn(view, Qt::white, QStringLiteral("review-diff-quoted-names.png"));
}

TEST(DiffText, StopsAfterFourThousandBodyRows)
{
    QString diff = QStringLiteral("diff --git a/big b/big\n@@ -0,0 +1,5000 @@\n");
    for (int i = 0; i < 5000; ++i)
        diff += QStringLiteral("+line %1\n").arg(i);
    const QList<DiffRow> rows = DiffText::lines(diff);
    ASSERT_EQ(rows.size(), 2 + DiffText::rowLimit);
    EXPECT_EQ(rows.constLast().text, QStringLiteral("+line 3999"));

    QString plain;
    for (int i = 0; i < 4500; ++i)
        plain += QStringLiteral("x\n");
    EXPECT_EQ(DiffText::lines(plain).size(), DiffText::rowLimit);
}

TEST(DiffText, ShowsItsRowsOrItsEmptyMessage)
{
    DiffText view(QString(), QStringLiteral("Select a file to see what changed"));
    view.resize(500, 300);
    EXPECT_TRUE(view.showsEmptyMessage());
    EXPECT_TRUE(view.rowsView()->text().isEmpty());
    view.setDiff(QStringLiteral("diff --git a/a.txt b/a.txt\n@@ -1 +1 @@\n-old\n+new\n \n"));
    EXPECT_FALSE(view.showsEmptyMessage());
    EXPECT_EQ(view.rowsView()->text(), QStringLiteral("a.txt\n@@ -1 +1 @@\n-old\n+new\n \n "));
    saveArtifactOn(view, Qt::white, QStringLiteral("review-diff-text.png"));
}

TEST(DiffText, LaysOutOnlyTheRowsInSight)
{
    QString diff = QStringLiteral("diff --git a/big b/big\n@@ -0,0 +1,5000 @@\n");
    for (int i = 0; i < 5000; ++i)
        diff += QStringLiteral("+line %1\n").arg(i);
    DiffText view(diff, QString());
    view.resize(500, 300);
    (void)view.grab();
    DiffRowsView* rows = view.rowsView();
    EXPECT_LT(rows->laidOutRows(), 40);
    EXPECT_GE(rows->contentHeight(), (DiffText::rowLimit + 1) * 18);
    rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->maximum());
    (void)view.grab();
    EXPECT_LT(rows->laidOutRows(), 80);
    // The last row ends the list, 8 points above its end.
    const QRectF last = rows->rowRect(DiffText::rowLimit + 1);
    EXPECT_NEAR(last.bottom() + 8, rows->viewport()->height(), 1);
}

TEST(DiffText, LongLinesWrapAndTextIsSelectedAcrossRows)
{
    const QString longLine = QStringLiteral("+") + QStringLiteral("word ").repeated(120);
    DiffText view(QStringLiteral("diff --git a/a.txt b/a.txt\n@@ -1 +1 @@\n-old\n+new\n") + longLine + u'\n', QString());
    view.resize(500, 400);
    view.show();
    DiffRowsView* rows = view.rowsView();
    // The long line wraps: its row grows to show all of it.
    EXPECT_EQ(rows->rowRect(2).height(), 18);
    EXPECT_GT(rows->rowRect(4).height(), 3 * 18);

    // A drag from the start of "-old" to past the end of "+new" takes both lines.
    QWidget* area = rows->viewport();
    const QRectF removed = rows->rowRect(2);
    const QRectF added = rows->rowRect(3);
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(14, int(removed.center().y())));
    QMouseEvent move(QEvent::MouseMove, QPointF(480, added.center().y()), area->mapToGlobal(QPointF(480, added.center().y())),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &move);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(480, int(added.center().y())));
    EXPECT_EQ(rows->selectedText(), QStringLiteral("-old\n+new"));
    QTest::keyClick(rows, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("-old\n+new"));

    // A double click takes the word under the pointer; Ctrl+A everything.
    QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(14 + 20, int(added.center().y())));
    EXPECT_EQ(rows->selectedText(), QStringLiteral("new"));
    QTest::keyClick(rows, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(rows->selectedText(), rows->text());
    EXPECT_EQ(rows->text(), QStringLiteral("a.txt\n@@ -1 +1 @@\n-old\n+new\n") + longLine + QStringLiteral("\n "));

    // A new diff drops the selection.
    view.setDiff(QStringLiteral("@@ -1 +1 @@\n+x"));
    EXPECT_EQ(rows->selectedText(), QString());
}
