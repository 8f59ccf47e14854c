// The guide's articles: the front matter, the folder, the order and the search.
#include "services/help/Guide.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString article(const QString& frontMatter, const QString& body = QStringLiteral("Body\n"))
{
    return QStringLiteral("---\n") + frontMatter + QStringLiteral("\n---\n") + body;
}

GuideArticle parsed(const QString& text, const QString& url = QStringLiteral("/guide/a.md"))
{
    std::optional<GuideArticle> found = Guide::parse(text, url);
    EXPECT_TRUE(found.has_value()) << text.toStdString();
    return found.value_or(GuideArticle{});
}

GuideArticle made(QString title, QString category, qint64 order = 50)
{
    return parsed(article(QStringLiteral("title: %1\ncategory: %2\norder: %3").arg(title, category).arg(order)));
}

QStringList titles(const QList<GuideArticle>& articles)
{
    QStringList shown;
    for (const GuideArticle& a : articles)
        shown.append(a.title);
    return shown;
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(GuideParse, TextsThatAreNoArticles)
{
    const QString fields = QStringLiteral("title: T\ncategory: Files");
    for (const QString& text : {
             QStringLiteral("\n---\n") + fields + QStringLiteral("\n---\nBody"),   // blank line first
             QStringLiteral(" ---\n") + fields + QStringLiteral("\n---\nBody"),    // space before
             QStringLiteral("--- \n") + fields + QStringLiteral("\n---\nBody"),    // trailing space
             QStringLiteral("---\r\n") + fields + QStringLiteral("\n---\nBody"),   // carriage return
             QStringLiteral("---\n") + fields + QStringLiteral("\nBody"),          // no closing marker
             QStringLiteral("---\n---\nBody"),                                      // empty block
             QStringLiteral("---\ntitle: T\n---\nBody"),                           // no category
             QStringLiteral("---\ncategory: Files\n---\nBody"),                    // no title
             QStringLiteral("---\nTitle: T\ncategory: Files\n---\nBody"),          // key in capitals
         }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(Guide::parse(text, QStringLiteral("/g/a.md")).has_value());
    }
}

TEST(GuideParse, ReadsTheFrontMatterAsWritten)
{
    const GuideArticle a = parsed(article(QStringLiteral("title: Old\n"
                                                         "title:\t Keys: the basics \u00A0\n"
                                                         "category: Files\n"
                                                         "summary: \"Quoted\"\n"
                                                         "command:\n"
                                                         "added:\n"
                                                         "keywords: a  b\n"
                                                         "no colon here\n"
                                                         "colour: ignored"),
                                          QStringLiteral("\n\nText\n\n")),
                                  QStringLiteral("/guide/a.b.md"));
    EXPECT_EQ(a.id, QStringLiteral("a.b"));
    EXPECT_EQ(a.title, QStringLiteral("Keys: the basics"));
    EXPECT_EQ(a.category, QStringLiteral("Files"));
    EXPECT_EQ(a.summary, QStringLiteral("\"Quoted\""));
    EXPECT_EQ(a.command, std::nullopt);
    EXPECT_EQ(a.added, QString());
    EXPECT_EQ(a.keywords, QStringLiteral("a  b"));
    EXPECT_EQ(a.order, 50);
    // Line feeds after the marker vanish; the end of the text stays as it is.
    EXPECT_EQ(a.body, QStringLiteral("Text\n\n"));
    EXPECT_EQ(a.url, QStringLiteral("/guide/a.b.md"));

    const GuideArticle bare = parsed(article(QStringLiteral("title:\ncategory: Files")));
    EXPECT_EQ(bare.title, QString());
    EXPECT_EQ(bare.added, std::nullopt);
    EXPECT_EQ(bare.summary, QString());

    // A closing marker need not end its line: what follows it begins the body.
    EXPECT_EQ(parsed(QStringLiteral("---\ntitle: T\ncategory: C\n----more\n")).body, QStringLiteral("-more\n"));
}

TEST(GuideParse, OrderIsAWholeDecimalNumberElseFifty)
{
    const std::pair<const char*, qint64> cases[] = {
        {"7", 7}, {"+7", 7}, {"007", 7}, {"-3", -3}, {"3.5", 50}, {"1e3", 50}, {"1_000", 50}, {"ten", 50},
        {"99999999999999999999", 50}, {"", 50},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parsed(article(QStringLiteral("title: T\ncategory: C\norder: ") + QString::fromUtf8(text))).order,
                  expected);
    }
}

TEST(GuideArticles, EqualArticlesHashAlike)
{
    const GuideArticle a = made(QStringLiteral("T"), QStringLiteral("Files"));
    GuideArticle b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.command = QString();
    EXPECT_NE(a, b);
}

TEST(GuideLoad, ReadsTheMarkdownFilesOfTheFolderInArticleOrder)
{
    QTemporaryDir folder;
    const QByteArray fields = "---\ntitle: %1\ncategory: Files\n---\n";
    write(folder.filePath(QStringLiteral("README.md")), QByteArray(fields).replace("%1", "Readme upper"));
    write(folder.filePath(QStringLiteral("readme.md")), QByteArray(fields).replace("%1", "readme lower"));
    write(folder.filePath(QStringLiteral("notes.MD")), QByteArray(fields).replace("%1", "Capital extension"));
    write(folder.filePath(QStringLiteral("a.md")), QByteArray(fields).replace("%1", "A"));
    write(folder.filePath(QStringLiteral("latin1.md")), QByteArray(fields).replace("%1", "Caf\xE9"));
    write(folder.filePath(QStringLiteral("plain.md")), "no front matter");
    QDir(folder.path()).mkdir(QStringLiteral("folder.md"));

    const QList<GuideArticle> loaded = Guide::load(folder.path());
    EXPECT_EQ(titles(loaded), QStringList({QStringLiteral("A"), QStringLiteral("readme lower")}));
    EXPECT_TRUE(Guide::load(std::nullopt).isEmpty());
    EXPECT_TRUE(Guide::load(folder.filePath(QStringLiteral("missing"))).isEmpty());
}

TEST(GuideOrder, CategoriesThenOrderThenTitles)
{
    QList<GuideArticle> articles = {
        made(QStringLiteral("Twenty"), QStringLiteral("Files"), 20),
        made(QStringLiteral("Zebra"), QStringLiteral("zeta"), 1),
        made(QStringLiteral("Ten"), QStringLiteral("Files"), 10),
        made(QStringLiteral("Alpha"), QStringLiteral("Alpha outside"), 1),
        made(QStringLiteral("Start"), QStringLiteral("Getting started"), 99),
        made(QStringLiteral("Case"), QStringLiteral("files"), 1),
        made(QStringLiteral("Step 10"), QStringLiteral("Notes"), 5),
        made(QStringLiteral("Step 2"), QStringLiteral("Notes"), 5),
        made(QStringLiteral("Beta"), QStringLiteral("Notes"), 5),
        made(QStringLiteral("apple"), QStringLiteral("Notes"), 5),
    };
    std::ranges::stable_sort(articles, Guide::comesBefore);
    EXPECT_EQ(titles(articles), QStringList({"Start", "Ten", "Twenty", "apple", "Beta", "Step 2", "Step 10",
                                             "Alpha", "Case", "Zebra"}));
}

TEST(GuideSearch, EveryWordSomewhereTitlesFirst)
{
    GuideArticle body = made(QStringLiteral("Panes"), QStringLiteral("Files"));
    body.body = QStringLiteral("Split the window in two.");
    GuideArticle titled = made(QStringLiteral("Split panes"), QStringLiteral("Panes & tabs"));
    GuideArticle other = made(QStringLiteral("Notes"), QStringLiteral("Notes"));
    other.keywords = QStringLiteral("markdown\twiki");
    const QList<GuideArticle> all = {body, titled, other};

    EXPECT_EQ(titles(Guide::search(QStringLiteral("   "), all)), titles(all));
    EXPECT_EQ(titles(Guide::search(QString(), all)), titles(all));
    for (const QString& query : {QStringLiteral("split panes"), QStringLiteral("PANES  Split"), QStringLiteral(" spl pan ")})
        EXPECT_EQ(titles(Guide::search(query, all)), QStringList({"Split panes", "Panes"})) << query.toStdString();
    // A tab is part of a word.
    EXPECT_EQ(titles(Guide::search(QStringLiteral("markdown\twiki"), all)), QStringList({"Notes"}));
    EXPECT_TRUE(Guide::search(QStringLiteral("markdown\tnotes"), all).isEmpty());
}

TEST(GuideArticles, TheProgramsOwnGuideHasArticlesInEveryKnownCategory)
{
    const QList<GuideArticle>& articles = Guide::articles();
    ASSERT_FALSE(articles.isEmpty());
    QSet<QString> categories;
    for (const GuideArticle& a : articles) {
        EXPECT_LT(Guide::categoryRank(a.category), Guide::unknownCategoryRank) << a.id.toStdString();
        categories.insert(a.category);
    }
    EXPECT_EQ(categories.size(), Guide::categories.size());
    EXPECT_NE(Guide::appVersion(), QStringLiteral("0"));
}
