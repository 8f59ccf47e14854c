/*
 * Tests text matching at two levels. The first test gives a table of cases straight to
 * TextPattern, once as UTF-8 bytes and once as QString, and wants the same answer from both. The
 * second runs patterns through whole queries on files with awkward names, where characters special
 * to other pattern languages must stand for themselves.
 */
#include "MetadataTestSupport.h"
#include "QtPrinters.h"
#include "TreeBuilder.h"
#include "platform/metadata/TextPattern.h"

#include <string>

// The tests live in the helpers' namespace, which names them unqualified.
namespace MetadataTestSupport {

// The byte path (with its ASCII shortcut) and the text path agree on every case.
TEST(TextPattern, bytesAndTextsMatchAlike)
{
    using Op = P::Operator;
    const int folded = P::caseInsensitive | P::diacriticInsensitive;
    // One row: the pattern with its operator and options, the subject, and the answer both paths
    // must give. Pattern and subject are UTF-8.
    struct Case {
        Op op;
        const char* pattern;
        int options;
        const char* subject;
        bool matches;
    };
    // A pattern has to cover the whole subject, so "a?c" fails on "abbc". In the escapes é is C3
    // A9; a hex escape swallows any hex digits after it, so a letter from a to f must not follow
    // directly in the same literal.
    const Case cases[] = {
        {Op::like, "*abc*", folded, "xxABCyy", true},
        {Op::like, "*abc*", folded, "ab", false},
        {Op::like, "*abc*", P::noOptions, "xxABCyy", false},
        {Op::like, "a?c", folded, "abc", true},
        {Op::like, "a?c", folded, "abbc", false},
        {Op::like, "a*c*e", folded, "abcde", true},
        {Op::like, "*", P::noOptions, "", true},
        {Op::like, "*", P::noOptions, "anything", true},
        {Op::equal, "Readme", folded, "README", true},
        {Op::equal, "Readme", folded, "readme.md", false},
        {Op::notEqual, "readme", folded, "README", false},
        {Op::notEqual, "readme", folded, "other", true},
        {Op::like, "*\xc3\xa9*", folded, "cafe", true},            // "*é*" with [d] is "*e*"
        {Op::like, "*\xc3\xa9*", P::caseInsensitive, "cafe", false},
        {Op::like, "*e*", folded, "caf\xc3\xa9", true},             // "café"
        {Op::like, "*E*", P::noOptions, "caf\xc3\xa9", false},
    };
    for (const Case& c : cases) {
        const MetadataQuery::TextPattern pattern(c.op, QString::fromUtf8(c.pattern), c.options);
        // matchBytes gets a fresh buffer for each case, so no case can depend on what an earlier
        // one left there.
        std::string scratch;
        const std::string subject(c.subject);
        EXPECT_EQ(pattern.matchBytes(subject.data(), subject.size(), scratch), c.matches) << c.pattern << " / " << c.subject;
        EXPECT_EQ(pattern.matchText(QString::fromUtf8(c.subject)), c.matches) << c.pattern << " / " << c.subject;
    }
}

TEST(TextPattern, namesMatchIgnoringCaseAndDiacriticsAndOtherwiseLiterally)
{
    TempTree tree;
    // 13 items in all, which the last check counts. The folder resume stands before the file
    // inside it.
    makeItems(tree.root(), {QStringLiteral("Résumé.txt"), QStringLiteral("RESUME-old.md"), QStringLiteral("resume/"),
                            QStringLiteral("resume/inner.txt"), QStringLiteral("notes.txt"), QStringLiteral("100% done.txt"),
                            QStringLiteral("100 done.txt"), QStringLiteral("back\\slash.txt"), QStringLiteral("quote\"d.txt"),
                            QStringLiteral("star*name.txt"), QStringLiteral("bracket[1].txt"), QStringLiteral("abc.txt"),
                            QStringLiteral("aXc.txt")});
    const QString root = tree.root();
    // The pattern is held against the item's own name, not its path: resume/inner.txt is not
    // found. In the sorted result RESUME comes before Résumé, as E has a lower code than é.
    EXPECT_EQ(search(nameLike(QStringLiteral("*resume*")), root),
              (QStringList{QStringLiteral("RESUME-old.md"), QStringLiteral("Résumé.txt"), QStringLiteral("resume")}));
    // Diacritics count without [d].
    EXPECT_EQ(search(nameLike(QStringLiteral("*résumé*"), P::caseInsensitive), root), QStringList{QStringLiteral("Résumé.txt")});
    // With no options both case and accents count, which leaves only the folder.
    EXPECT_EQ(search(nameLike(QStringLiteral("*resume*"), P::noOptions), root), (QStringList{QStringLiteral("resume")}));

    // The percent sign is literal; as a wildcard it would let "100 done.txt" in as well.
    EXPECT_EQ(search(nameLike(QStringLiteral("*100%*")), root), QStringList{QStringLiteral("100% done.txt")});
    // The C++ literal holds one backslash, which must match itself and not escape the s.
    EXPECT_EQ(search(nameLike(QStringLiteral("*k\\s*")), root), QStringList{QStringLiteral("back\\slash.txt")});
    EXPECT_EQ(search(nameLike(QStringLiteral("*e\"d*")), root), QStringList{QStringLiteral("quote\"d.txt")});
    // Brackets are literal too. Read as a character class, [1] would match any name with a 1,
    // including both "100" files.
    EXPECT_EQ(search(nameLike(QStringLiteral("*[1]*")), root), QStringList{QStringLiteral("bracket[1].txt")});
    // In LIKE, "?" stands for one character.
    EXPECT_EQ(search(nameLike(QStringLiteral("a?c.txt")), root), (QStringList{QStringLiteral("aXc.txt"), QStringLiteral("abc.txt")}));
    EXPECT_EQ(search(nameLike(QStringLiteral("*")), root).size(), 13);
}

} // namespace MetadataTestSupport
