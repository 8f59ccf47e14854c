#pragma once

#include "platform/metadata/MetadataPredicate.h"
#include "support/RawValues.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// One search: text, where, which kind of item, how recently changed and an
// optional display name. A plain value, usable on any thread.
struct SearchQuery {
    enum class Scope : quint8 { here, below, mac };
    enum class Kind : quint8 { any, folders, documents, images, media, code, pdfs };
    enum class Changed : quint8 { any, today, week, month, year };

    // Raw values: the texts summaries show and saved searches store. A text
    // matches a raw value when the two are canonically equivalent.
    struct Scopes {
        static constexpr RawValueTable<Scope, 3> rawValues{{
            {Scope::here, u"This folder"},
            {Scope::below, u"Everything in it"},
            {Scope::mac, u"This Mac"},
        }};
        static QString rawValue(Scope scope) { return RawValues::rawValue(rawValues, scope); }
        static std::optional<Scope> fromRawValue(const QString& text);
        static constexpr std::array<Scope, 3> allCases() { return RawValues::allCases(rawValues); }
    };
    struct Kinds {
        static constexpr RawValueTable<Kind, 7> rawValues{{
            {Kind::any, u"Any kind"},
            {Kind::folders, u"Folders"},
            {Kind::documents, u"Documents"},
            {Kind::images, u"Images"},
            {Kind::media, u"Audio & video"},
            {Kind::code, u"Code"},
            {Kind::pdfs, u"PDFs"},
        }};
        static QString rawValue(Kind kind) { return RawValues::rawValue(rawValues, kind); }
        static std::optional<Kind> fromRawValue(const QString& text);
        static constexpr std::array<Kind, 7> allCases() { return RawValues::allCases(rawValues); }
    };
    struct Changes {
        static constexpr RawValueTable<Changed, 5> rawValues{{
            {Changed::any, u"Any time"},
            {Changed::today, u"Today"},
            {Changed::week, u"This week"},
            {Changed::month, u"This month"},
            {Changed::year, u"This year"},
        }};
        static QString rawValue(Changed changed) { return RawValues::rawValue(rawValues, changed); }
        static std::optional<Changed> fromRawValue(const QString& text);
        static constexpr std::array<Changed, 5> allCases() { return RawValues::allCases(rawValues); }
    };

    QString text;              // as typed
    Scope scope = Scope::here;
    QString folder;            // absolute path; the root of the search unless the scope is mac
    Kind kind = Kind::any;
    Changed changed = Changed::any;
    std::optional<QString> name;

    // The uniform type identifiers a kind stands for, in table order.
    static QStringList contentTypes(Kind kind);

    // The earliest modification date that passes a change filter, from `now`
    // in the local calendar and time zone; absent for `any` or when the date
    // cannot be computed.
    static std::optional<QDateTime> since(Changed changed, const QDateTime& now = QDateTime::currentDateTime());

    // The text without "*" and "?", trimmed of tabs and Unicode space separators.
    QString cleanedText() const;

    QString title() const;
    QString filterSummary() const;
    bool isRunnable() const;

    // Whether `other` is the same search (cleaned texts, filters, and the
    // folders unless the scope is mac; never the name).
    bool matches(const SearchQuery& other) const;

    // The metadata predicate of the search, built anew (and the clock read) at each call.
    MetadataPredicate predicate() const;

    // Equal texts are canonically equivalent Unicode strings.
    bool operator==(const SearchQuery& other) const;

    // Removes "*" and "?" and trims tabs and space separators (not line breaks).
    static QString clean(const QString& text);

    // Whether two strings are canonically equivalent.
    static bool sameText(const QString& a, const QString& b);
};

static_assert(RawValues::isComplete(SearchQuery::Scopes::rawValues));
static_assert(RawValues::isComplete(SearchQuery::Kinds::rawValues));
static_assert(RawValues::isComplete(SearchQuery::Changes::rawValues));
