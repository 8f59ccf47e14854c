#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One article of the guide: a Markdown file of the "Guide" resource folder
// with a front matter. Made only by `Guide::parse`; never changed afterwards.
struct GuideArticle {
    QString id;        // the file name less its last extension
    QString title;
    QString category;
    QString summary;
    std::optional<QString> command;   // an id of the command catalog; never empty
    QString keywords;                  // as written, not split
    std::optional<QString> added;      // the version that added it; may be empty
    qint64 order = 50;
    QString body;
    QString url;                       // the file's path

    bool operator==(const GuideArticle&) const = default;
};

size_t qHash(const GuideArticle& article, size_t seed = 0);

// The guide: loading, ordering and searching its articles. No state but the
// process-wide list `articles()`, loaded once on first use. Any thread.
namespace Guide {

// The known categories, by rank; any other category ranks after them.
inline const QStringList categories = {
    QStringLiteral("Getting started"), QStringLiteral("Moving around"), QStringLiteral("Panes & tabs"),
    QStringLiteral("Files"), QStringLiteral("Finding things"), QStringLiteral("Preview"), QStringLiteral("Notes"),
    QStringLiteral("Databases"), QStringLiteral("Images & PDFs"), QStringLiteral("Compare & sync"),
    QStringLiteral("Space & cleanup"), QStringLiteral("For developers"), QStringLiteral("Make it yours"),
};
inline constexpr int unknownCategoryRank = 99;
inline constexpr qint64 defaultOrder = 50;

// Every article of the program's "Guide" folder, in article order; loaded on
// first use (under a one-time guard) and the same for the rest of the process.
const QList<GuideArticle>& articles();

// The articles of `folder` in article order: its ".md" files (not
// "README.md") that read as UTF-8 and parse; none for no folder or one that
// cannot be listed.
QList<GuideArticle> load(const std::optional<QString>& folder);

// The article the text of one file holds, else none.
std::optional<GuideArticle> parse(const QString& text, const QString& url);

// The articles of `articles` holding every word of `query` (lower-cased,
// split at spaces), those whose title holds them all first; each group keeps
// the given order. A query without words gives `articles` unchanged.
QList<GuideArticle> search(const QString& query, const QList<GuideArticle>& articles);

// The category's index in `categories`, else `unknownCategoryRank`.
int categoryRank(const QString& category);
// Whether `a` comes before `b`: category rank, unknown categories by code
// point, then order, then title (case-insensitive, digits by value).
bool comesBefore(const GuideArticle& a, const GuideArticle& b);

// The program's short version, read on each call; "0" when the build has none.
QString appVersion();

} // namespace Guide
