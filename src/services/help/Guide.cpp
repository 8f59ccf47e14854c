/*
 * Turns a folder of Markdown files into an ordered list of articles and searches it. load() reads
 * and decodes each file, parse() splits it into front matter and body, and comesBefore() sets the
 * order. A file that fails at any of these steps is left out silently, so one bad article never
 * costs the others. articles() keeps the program's own list, while search() works on whichever
 * list it is given.
 */
#include "services/help/Guide.h"

#include "platform/settings/BuildInfo.h"
#include "support/NameOrder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

size_t qHash(const GuideArticle& article, size_t seed)
{
    // Covers every field that operator== compares; a field added to the struct belongs here too.
    QtPrivate::QHashCombine combine;
    seed = combine(seed, article.id);
    seed = combine(seed, article.title);
    seed = combine(seed, article.category);
    seed = combine(seed, article.summary);
    seed = combine(seed, article.command.value_or(QString()));
    // Presence is hashed beside the value because an absent optional and an empty string compare
    // unequal but would both add an empty string.
    seed = combine(seed, article.command.has_value());
    seed = combine(seed, article.keywords);
    seed = combine(seed, article.added.value_or(QString()));
    seed = combine(seed, article.added.has_value());
    seed = combine(seed, article.order);
    seed = combine(seed, article.body);
    seed = combine(seed, article.url);
    return seed;
}

namespace Guide {
namespace {

// Spaces and tabs, Unicode space separators included; never line breaks.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmedBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    // Stopping at `start` makes a text of blanks alone come out empty.
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.sliced(start, end - start).toString();
}

qint64 orderValue(const std::optional<QString>& text)
{
    // Only an optional sign and ASCII digits pass: `12` gives 12, `1.5` gives 50. Digits too large
    // for 64 bits pass too, but then clear `ok` and also give 50.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    if (!text || !wholeNumber.match(*text).hasMatch())
        return defaultOrder;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok, 10);
    return ok ? value : defaultOrder;
}

bool containsAll(const QString& text, const QStringList& words)
{
    return std::ranges::all_of(words, [&](const QString& word) { return text.contains(word); });
}

} // namespace

const QList<GuideArticle>& articles()
{
    // Read once, so changes to the files show only after a restart.
    static const QList<GuideArticle> all = load(BuildInfo::resourceFolder(QStringLiteral("Guide")));
    return all;
}

QList<GuideArticle> load(const std::optional<QString>& folder)
{
    if (!folder)
        return {};
    const QDir dir(*folder);
    if (!dir.exists())
        return {};
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QList<GuideArticle> found;
    for (const QString& name : names) {
        // The comparison is case-sensitive: `tabs.md` is read, `tabs.MD` is not.
        if (QFileInfo(name).suffix() != u"md" || name == u"README.md")
            continue;
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            continue;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(bytes);
        if (decoder.hasError())
            continue;
        if (std::optional<GuideArticle> article = parse(text, path))
            found.append(std::move(*article));
    }
    // The directory was listed unsorted, as the order is made here.
    std::ranges::stable_sort(found, comesBefore);
    return found;
}

std::optional<GuideArticle> parse(const QString& text, const QString& url)
{
    if (!text.startsWith(u"---\n"))
        return std::nullopt;
    // The search starts at the line break ending the first `---`, so an empty block is found as
    // well, with `marker` 3; slicing that would ask for a length of -1. For `---\ntitle: A\n---`,
    // `marker` is 12 and the block is the 8 characters from 4.
    const qsizetype marker = text.indexOf(u"\n---", 3);
    if (marker < 0)
        return std::nullopt;
    const QString block = marker > 3 ? text.sliced(4, marker - 4) : QString();

    QHash<QString, QString> values;
    for (QStringView line : QStringView(block).split(u'\n', Qt::SkipEmptyParts)) {
        // Only the first colon splits, so `title: Sync: basics` keeps `Sync: basics`. A key given
        // twice keeps its last value.
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        values.insert(trimmedBlanks(line.first(colon)), trimmedBlanks(line.sliced(colon + 1)));
    }
    // The two unconditional dereferences below rely on this check. It asks for the keys only, so
    // an empty title passes.
    if (!values.contains(QStringLiteral("title")) || !values.contains(QStringLiteral("category")))
        return std::nullopt;

    // Skips the line break and the three dashes, then any empty lines. A file that ends at the
    // marker gets an empty body.
    qsizetype bodyStart = marker + 4;
    while (bodyStart < text.size() && text[bodyStart] == u'\n')
        ++bodyStart;

    auto value = [&](const char16_t* key) -> std::optional<QString> {
        const auto found = values.constFind(QString::fromUtf16(key));
        return found == values.cend() ? std::nullopt : std::optional(*found);
    };
    GuideArticle article;
    article.id = QFileInfo(url).completeBaseName();
    article.title = *value(u"title");
    article.category = *value(u"category");
    article.summary = value(u"summary").value_or(QString());
    const std::optional<QString> command = value(u"command");
    // An empty command counts as none, which keeps the field's promise of never being empty;
    // `added` may stay empty.
    article.command = command && !command->isEmpty() ? command : std::nullopt;
    article.keywords = value(u"keywords").value_or(QString());
    article.added = value(u"added");
    article.order = orderValue(value(u"order"));
    article.body = text.sliced(bodyStart);
    article.url = url;
    return article;
}

QList<GuideArticle> search(const QString& query, const QList<GuideArticle>& articles)
{
    const QStringList words = query.toLower().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return articles;
    QList<GuideArticle> kept;
    for (const GuideArticle& article : articles) {
        // Words hold no spaces, so joining with spaces keeps a word from matching across the end
        // of one field and the start of the next.
        const QString text =
            QStringList{article.title, article.summary, article.keywords, article.category, article.body}.join(u' ').toLower();
        if (containsAll(text, words))
            kept.append(article);
    }
    // Articles alike in this respect compare as equal, and the stable sort then leaves them in the
    // given order.
    std::ranges::stable_sort(kept, [&](const GuideArticle& a, const GuideArticle& b) {
        return containsAll(a.title.toLower(), words) && !containsAll(b.title.toLower(), words);
    });
    return kept;
}

int categoryRank(const QString& category)
{
    const qsizetype index = categories.indexOf(category);
    // Known categories take ranks 0 to 12; the rank for unknown ones must stay above the list's
    // last index.
    return index < 0 ? unknownCategoryRank : int(index);
}

bool comesBefore(const GuideArticle& a, const GuideArticle& b)
{
    const int rankA = categoryRank(a.category);
    const int rankB = categoryRank(b.category);
    if (rankA != rankB)
        return rankA < rankB;
    // Equal known ranks mean the same category, but all unknown ones share a rank. Comparing their
    // names keeps each one's articles together, and UCS-4 is used because UTF-16 would put
    // characters beyond U+FFFF before some below it.
    if (rankA == unknownCategoryRank && a.category != b.category)
        return a.category.toUcs4() < b.category.toUcs4(); // code-point order
    if (a.order != b.order)
        return a.order < b.order;
    return NameOrder::compare(a.title, b.title) < 0;
}

QString appVersion()
{
    return BuildInfo::shortVersion().value_or(QStringLiteral("0"));
}

} // namespace Guide
