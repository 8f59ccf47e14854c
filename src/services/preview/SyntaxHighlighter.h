#pragma once

#include "records/AttributedString.h"
#include "services/themes/ResolvedTheme.h"
#include "support/RGBA.h"

#include <QChar>
#include <QFont>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

// The program's own code highlighter: immutable language tables, a single
// forward scanner over UTF-16 code units, and three outputs (HTML spans with
// their CSS, and a styled string). No state; every function may run on any
// thread (the tables are built once, thread-safely, on first use).
namespace SyntaxHighlighter {

// One highlighted language. Never changed once the table is built.
struct Language {
    enum class Family { code, markup, json, css };

    struct BlockComment {
        QString open;
        QString close;
        bool operator==(const BlockComment&) const = default;
    };

    QSet<QString> keywords;
    QSet<QString> builtins;
    QStringList lineComments;               // tried in this order
    std::optional<BlockComment> blockComment;
    QSet<QChar> quotes;                     // a quote closes its own string
    bool tripleQuotes = false;
    bool capitalizedTypes = false;
    bool variables = false;                 // "$" variables; "#" comments only after a blank
    bool lineKeys = false;                  // keys and [sections] at line starts
    bool caseInsensitive = false;
    Family family = Family::code;

    bool operator==(const Language&) const = default;
};

// The nine token kinds, in this order; `kindName` is the CSS class suffix.
enum class Kind { keyword, string, number, comment, type, function, tag, attribute, property };
inline constexpr std::array<Kind, 9> allKinds{Kind::keyword, Kind::string, Kind::number, Kind::comment, Kind::type,
                                              Kind::function, Kind::tag, Kind::attribute, Kind::property};
QString kindName(Kind kind);

// A range of the scanned text in UTF-16 code units.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;
    qsizetype end() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};

struct Token {
    TextRange range;
    Kind kind = Kind::keyword;
    bool operator==(const Token&) const = default;
};

// Texts longer than this many UTF-16 units are not scanned at all.
inline constexpr qsizetype maxScannedLength = 400'000;

// The tables: 20 languages by name, 93 aliases onto them, and the two word
// sets the C-family rows share.
const QHash<QString, Language>& languages();
const QHash<QString, QString>& aliases();
const QSet<QString>& cLike();
const QSet<QString>& cTypes();

// The language of a fence word or a bare file extension (lowercased, not
// trimmed; aliases first); none when the word names none.
std::optional<Language> language(const QString& named);

// The language of a file from its name ("Makefile", "Dockerfile.dev",
// ".zshrc") or its extension; none when neither is known. The file is never
// opened.
std::optional<Language> languageFor(const QString& path);

// The tokens of a text: non-overlapping, in ascending order, none at all for
// a text longer than `maxScannedLength`.
QList<Token> tokens(QStringView text, const Language& language);

// The colour of a token kind in a palette: the theme's terminal colours when
// it has all 16, else fixed colours; comments take `textTertiary`.
RGBA color(Kind kind, const Palette& palette, bool dark);

// The span colour rules for the light appearance, then for the dark one in a
// media query; colours from the active theme.
QString css();

// The ".tok-KIND { color: … }" rules of one appearance of the active theme,
// and of a given palette.
QString rules(bool dark);
QString rules(const Palette& palette, bool dark);

// The code with "&", "<" and ">" escaped and every token in a
// <span class="tok-KIND">; plain escaped text without a language.
QString html(QStringView code, const std::optional<Language>& language);

// The code in `font` and the palette's text colour, each token in its kind's colour.
AttributedString attributed(const QString& code, const std::optional<Language>& language, const QFont& font,
                            const Palette& palette, bool dark);

} // namespace SyntaxHighlighter
