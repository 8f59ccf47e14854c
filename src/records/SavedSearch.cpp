/*
 * Turns a search query into a record of plain strings and back, and moves that record to and from
 * JSON. The constructor and query() are the two directions of one mapping, except that scope here
 * comes back as below. detail() describes the query that query() builds, so the line it gives fits
 * the search that would run. Equality and hashing both treat canonically equivalent texts as one
 * and have to change together.
 */
#include "records/SavedSearch.h"

#include "support/Paths.h"

#include <QDir>
#include <QRegularExpression>

namespace {

QString canonical(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

} // namespace

SavedSearch::SavedSearch(const SearchQuery& query, std::optional<QString> givenName)
    : id(QUuid::createUuid())
{
    if (givenName) {
        name = *givenName;
    } else {
        name = query.title();
        // Strips curly quotes from the two ends only, however many there are: the title ““a” b”
        // becomes a” b, keeping the inner quote. A name given by the caller is not touched.
        while (name.startsWith(QStringLiteral("“")) || name.startsWith(QStringLiteral("”")))
            name.remove(0, 1);
        while (name.endsWith(QStringLiteral("“")) || name.endsWith(QStringLiteral("”")))
            name.chop(1);
    }
    text = query.cleanedText();
    scope = SearchQuery::Scopes::rawValue(query.scope);
    kind = SearchQuery::Kinds::rawValue(query.kind);
    changed = SearchQuery::Changes::rawValue(query.changed);
    folderPath = Paths::normalized(query.folder);
}

SearchQuery SavedSearch::query() const
{
    SearchQuery result;
    result.text = text;
    // Any text that is not the raw value of mac, even an unknown one or that of here, becomes
    // below, because isRunnable() refuses a query of scope here.
    result.scope = SearchQuery::sameText(scope, SearchQuery::Scopes::rawValue(SearchQuery::Scope::mac)) ? SearchQuery::Scope::mac
                                                                                              : SearchQuery::Scope::below;
    result.folder = folderPath;
    // An unknown kind or change text means no filter in the query, while the stored string stays
    // as it is.
    result.kind = SearchQuery::Kinds::fromRawValue(kind).value_or(SearchQuery::Kind::any);
    result.changed = SearchQuery::Changes::fromRawValue(changed).value_or(SearchQuery::Changed::any);
    result.name = name;
    return result;
}

QString SavedSearch::detail() const
{
    const SearchQuery built = query();
    QStringList parts;
    if (!text.isEmpty())
        parts << QStringLiteral("“") + text + QStringLiteral("”");
    const QString summary = built.filterSummary();
    // filterSummary() gives this very word when no filter is set, so the two literals have to stay
    // the same.
    if (summary != QLatin1String("Everything"))
        parts << summary;
    if (built.scope == SearchQuery::Scope::mac) {
        parts << QStringLiteral("This Computer");
    } else {
        // With the home /home/u, the folder /home/u/Docs is shown as ~/Docs. The slash in the
        // prefix test keeps /home/u2 from being shortened.
        const QString home = Paths::normalized(QDir::homePath());
        QString location = folderPath;
        if (location == home)
            location = QStringLiteral("~");
        else if (home != QLatin1String("/") && location.startsWith(home + u'/'))
            location = u'~' + location.mid(home.size());
        parts << QStringLiteral("In ") + location;
    }
    return parts.join(QStringLiteral(" · "));
}

QJsonObject SavedSearch::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper());
    object.insert(QStringLiteral("name"), name);
    object.insert(QStringLiteral("text"), text);
    object.insert(QStringLiteral("scope"), scope);
    object.insert(QStringLiteral("folderPath"), folderPath);
    object.insert(QStringLiteral("kind"), kind);
    object.insert(QStringLiteral("changed"), changed);
    return object;
}

std::expected<SavedSearch, Error> SavedSearch::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::unexpected(Error{QStringLiteral("The saved search couldn’t be read because it isn’t in the correct format.")});
    const QJsonObject object = value.toObject();
    SavedSearch search;
    // The null target marks the id, whose text goes to idText to be checked before it is parsed.
    // The order of the table decides which faulty key an error names.
    const std::pair<const char*, QString*> fields[] = {
        {"id", nullptr}, {"name", &search.name}, {"text", &search.text}, {"scope", &search.scope},
        {"folderPath", &search.folderPath}, {"kind", &search.kind}, {"changed", &search.changed},
    };
    QString idText;
    for (const auto& [key, target] : fields) {
        const QString keyText = QString::fromLatin1(key);
        if (!object.contains(keyText))
            return std::unexpected(Error{QStringLiteral("The saved search couldn’t be read because the value “%1” is missing.").arg(keyText)});
        const QJsonValue field = object.value(keyText);
        if (!field.isString())
            return std::unexpected(Error{QStringLiteral("The saved search couldn’t be read because the value “%1” isn’t text.").arg(keyText)});
        (target ? *target : idText) = field.toString();
    }
    // QUuid::fromString would also take a UUID in braces and gives a null id for bad text instead
    // of failing, so the form is tested first.
    static const QRegularExpression uuidForm(QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!uuidForm.match(idText).hasMatch())
        return std::unexpected(Error{QStringLiteral("The saved search couldn’t be read because its identifier isn’t valid.")});
    search.id = QUuid::fromString(idText);
    return search;
}

bool SavedSearch::operator==(const SavedSearch& other) const
{
    return id == other.id && SearchQuery::sameText(name, other.name) && SearchQuery::sameText(text, other.text)
           && SearchQuery::sameText(scope, other.scope) && SearchQuery::sameText(folderPath, other.folderPath)
           && SearchQuery::sameText(kind, other.kind) && SearchQuery::sameText(changed, other.changed);
}

size_t qHash(const SavedSearch& search, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, search.id);
    // Hashes the composed form, since equal searches must have equal hashes: é as one character
    // and e with a combining accent count as the same text.
    for (const QString* field : {&search.name, &search.text, &search.scope, &search.folderPath, &search.kind, &search.changed})
        seed = combine(seed, canonical(*field));
    return seed;
}
