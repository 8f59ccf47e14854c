/*
 * Holds the rules of one search: how its text is cleaned and titled, when two searches count as
 * the same, and which metadata predicate it becomes. isRunnable(), matches() and predicate() work
 * on the cleaned text, so a typed * or ? makes no difference to them, while operator== compares
 * the text as typed. predicate() joins up to three clauses, for text, kind and change date, with
 * contentTypes() and since() supplying the last two.
 */
#include "records/SearchQuery.h"

#include "support/Blanks.h"
#include "support/Paths.h"

// The raw values are plain ASCII, which canonical composition leaves as it
// is: a text is canonically equivalent to one exactly when its composed form
// equals it.
std::optional<SearchQuery::Scope> SearchQuery::Scopes::fromRawValue(const QString& text)
{
    return RawValues::caseWithRawValue(rawValues, text.normalized(QString::NormalizationForm_C));
}

std::optional<SearchQuery::Kind> SearchQuery::Kinds::fromRawValue(const QString& text)
{
    return RawValues::caseWithRawValue(rawValues, text.normalized(QString::NormalizationForm_C));
}

std::optional<SearchQuery::Changed> SearchQuery::Changes::fromRawValue(const QString& text)
{
    return RawValues::caseWithRawValue(rawValues, text.normalized(QString::NormalizationForm_C));
}

// An empty list means that the kind sets no condition; predicate() then adds no clause for it.
QStringList SearchQuery::contentTypes(Kind kind)
{
    switch (kind) {
    case Kind::any: return {};
    case Kind::folders: return {QStringLiteral("public.folder")};
    case Kind::documents:
        return {QStringLiteral("public.text"), QStringLiteral("public.composite-content"), QStringLiteral("com.adobe.pdf"),
                QStringLiteral("public.presentation"), QStringLiteral("public.spreadsheet")};
    case Kind::images: return {QStringLiteral("public.image")};
    case Kind::media: return {QStringLiteral("public.movie"), QStringLiteral("public.audio")};
    case Kind::code: return {QStringLiteral("public.source-code"), QStringLiteral("public.script")};
    case Kind::pdfs: return {QStringLiteral("com.adobe.pdf")};
    }
    return {};
}

std::optional<QDateTime> SearchQuery::since(Changed changed, const QDateTime& now)
{
    const QDateTime local = now.toLocalTime();
    QDateTime result;
    switch (changed) {
    case Changed::any: return std::nullopt;
    // Only today starts at a day boundary; the others count back from the present moment. On 15
    // May at 10:00, today gives 15 May 00:00 and week gives 8 May 10:00. A day missing from the
    // target month is clamped, so a month before 31 March is the last day of February.
    case Changed::today: result = local.date().startOfDay(); break;
    case Changed::week: result = local.addDays(-7); break;
    case Changed::month: result = local.addMonths(-1); break;
    case Changed::year: result = local.addYears(-1); break;
    }
    // An invalid date is reported as no limit, and predicate() then leaves the date clause out.
    if (!result.isValid())
        return std::nullopt;
    return result.toUTC();
}

QString SearchQuery::clean(const QString& text)
{
    QString result = text;
    // The wildcards go before the trimming, because removing them can expose a blank: "a *"
    // becomes "a " and then "a".
    result.remove(u'*');
    result.remove(u'?');
    return Blanks::trimmed(result);
}

bool SearchQuery::sameText(const QString& a, const QString& b)
{
    // Identical strings need no normalising, which spares the common case two conversions.
    if (a == b)
        return true;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

QString SearchQuery::cleanedText() const
{
    return clean(text);
}

QString SearchQuery::title() const
{
    // A name that is set wins even when it is empty; only an absent one falls through to the text
    // and then to the filters.
    if (name)
        return *name;
    const QString cleaned = cleanedText();
    if (!cleaned.isEmpty())
        return QStringLiteral("“") + cleaned + QStringLiteral("”");
    return filterSummary();
}

QString SearchQuery::filterSummary() const
{
    QStringList parts;
    if (kind != Kind::any)
        parts << Kinds::rawValue(kind);
    if (changed != Changed::any)
        parts << QStringLiteral("changed ") + Changes::rawValue(changed).toLower();
    if (parts.isEmpty())
        return QStringLiteral("Everything");
    return parts.join(QStringLiteral(" · "));
}

bool SearchQuery::isRunnable() const
{
    if (scope == Scope::here)
        return false;
    // Needs some text left after cleaning, or a filter: "**" with no filter is not runnable.
    return !cleanedText().isEmpty() || kind != Kind::any || changed != Changed::any;
}

bool SearchQuery::matches(const SearchQuery& other) const
{
    if (!sameText(cleanedText(), other.cleanedText()))
        return false;
    if (scope != other.scope || kind != other.kind || changed != other.changed)
        return false;
    // A search of scope mac has no root folder, so a differing folder is ignored.
    if (scope == Scope::mac)
        return true;
    return Paths::normalized(folder) == Paths::normalized(other.folder);
}

MetadataPredicate SearchQuery::predicate() const
{
    using P = MetadataPredicate;
    const int caseAndDiacritics = P::caseInsensitive | P::diacriticInsensitive;
    QList<P> clauses;
    const QString cleaned = cleanedText();
    if (!cleaned.isEmpty()) {
        // The cleaned text holds no * or ? of its own, so the two added here are the only
        // wildcards and the text may stand anywhere in the name or content.
        const QString pattern = u'*' + cleaned + u'*';
        clauses << P::orPredicate({P::comparison(MetadataKeys::fsName, P::Operator::like, pattern, caseAndDiacritics),
                                   P::comparison(MetadataKeys::textContent, P::Operator::like, pattern, caseAndDiacritics)});
    }
    const QStringList types = contentTypes(kind);
    if (!types.isEmpty()) {
        QList<P> comparisons;
        for (const QString& type : types)
            comparisons << P::comparison(MetadataKeys::contentTypeTree, P::Operator::equal, type);
        // Types are alternatives: code gives two comparisons joined by "or", whereas the clauses
        // for text, kind and date must all hold.
        clauses << (comparisons.size() == 1 ? comparisons.first() : P::orPredicate(comparisons));
    }
    if (const auto date = since(changed))
        clauses << P::comparison(MetadataKeys::contentChangeDate, P::Operator::greaterOrEqual, *date);
    // Without any condition the predicate accepts every name, rather than being an "and" of
    // nothing.
    if (clauses.isEmpty())
        return P::comparison(MetadataKeys::fsName, P::Operator::like, QStringLiteral("*"));
    if (clauses.size() == 1)
        return clauses.first();
    return P::andPredicate(clauses);
}

// Unlike matches(), this looks at the text before cleaning, the folder exactly as written in every
// scope, and the name: "foo" and "foo*" match but are not equal.
bool SearchQuery::operator==(const SearchQuery& other) const
{
    if (!sameText(text, other.text) || scope != other.scope || folder != other.folder || kind != other.kind
        || changed != other.changed)
        return false;
    if (name.has_value() != other.name.has_value())
        return false;
    return !name || sameText(*name, *other.name);
}
