/*
 * Turns a language word or a file name into a Language record by two hash lookups. The word is
 * lowered, sent through the alias table once, and the result is looked up in the language table;
 * an unknown word gives none. Both tables are built whole on first use and only read afterwards,
 * and building the language table draws on the shared C-family word sets. A row can serve several
 * related languages through its aliases, so its word lists may mix the words of more than one.
 */
#include "services/preview/SyntaxHighlighter.h"

#include <QFileInfo>
#include <initializer_list>

namespace SyntaxHighlighter {

namespace {

// Latin-1 decoding makes one character of each byte, so the words must stay plain ASCII to match
// scanned text. A word listed twice is kept once.
QSet<QString> wordSet(std::initializer_list<const char*> words)
{
    QSet<QString> set;
    set.reserve(qsizetype(words.size()));
    for (const char* word : words)
        set.insert(QString::fromLatin1(word));
    return set;
}

constexpr QChar doubleQuote = u'"';
constexpr QChar singleQuote = u'\'';
constexpr QChar backtick = u'`';

Language::BlockComment slashStar() { return {QStringLiteral("/*"), QStringLiteral("*/")}; }

// Lets a row name just the flags it turns on, the others staying false. Designated initialisers
// must follow the order of declaration, so reordering these fields can stop rows that set two
// flags from compiling, such as the one with tripleQuotes and capitalizedTypes.
struct Flags {
    bool tripleQuotes = false;
    bool capitalizedTypes = false;
    bool variables = false;
    bool lineKeys = false;
    bool caseInsensitive = false;
};

// Takes its lists and sets by value and moves them into the record. A temporary from wordSet
// passes straight through, and a copy of a shared set such as cLike() costs little because Qt
// containers share their data until one is changed. A field added to Language must be assigned
// here as well, or each row keeps its default.
Language row(Language::Family family, QStringList lineComments, std::optional<Language::BlockComment> block,
             QSet<QChar> quotes, Flags flags, QSet<QString> keywords, QSet<QString> builtins)
{
    Language language;
    language.keywords = std::move(keywords);
    language.builtins = std::move(builtins);
    language.lineComments = std::move(lineComments);
    language.blockComment = std::move(block);
    language.quotes = std::move(quotes);
    language.tripleQuotes = flags.tripleQuotes;
    language.capitalizedTypes = flags.capitalizedTypes;
    language.variables = flags.variables;
    language.lineKeys = flags.lineKeys;
    language.caseInsensitive = flags.caseInsensitive;
    language.family = family;
    return language;
}

// Runs while the static inside languages() is being initialised, so it must not call languages(),
// language() or the row overload that looks up a name: that would enter the same initialisation
// again. cLike() and cTypes() have statics of their own and can be used here. As insert replaces
// an entry with an equal key, a name repeated further down would win over the earlier row.
QHash<QString, Language> buildLanguages()
{
    using F = Language::Family;
    const QStringList slashes{QStringLiteral("//")};
    const QStringList hash{QStringLiteral("#")};
    QHash<QString, Language> table;

    // Directives such as #if are stored with their sign, so they match only when the sign is taken
    // as part of the word.
    table.insert(QStringLiteral("swift"),
                 row(F::code, slashes, slashStar(), {doubleQuote}, {.tripleQuotes = true, .capitalizedTypes = true},
                     wordSet({"func", "let", "var", "if", "else", "guard", "return", "for", "in", "while", "repeat",
                              "switch", "case", "default", "break", "continue", "fallthrough", "struct", "class", "enum",
                              "protocol", "extension", "import", "init", "deinit", "self", "Self", "super", "throw",
                              "throws", "rethrows", "try", "catch", "do", "defer", "where", "as", "is", "static",
                              "private", "fileprivate", "internal", "public", "open", "final", "override", "mutating",
                              "nonmutating", "inout", "typealias", "associatedtype", "some", "any", "async", "await",
                              "actor", "nonisolated", "isolated", "lazy", "weak", "unowned", "convenience", "required",
                              "indirect", "subscript", "operator", "precedencegroup", "get", "set", "willSet", "didSet",
                              "consuming", "borrowing", "sending", "macro", "package", "#if", "#else", "#endif",
                              "#available", "#selector", "#Preview"}),
                     wordSet({"true", "false", "nil"})));

    // TypeScript and GraphQL names are aliases of this row, which is why interface and keyof, or
    // query and fragment, stand among the JavaScript keywords. Dropping them would leave those
    // languages without their own words.
    table.insert(QStringLiteral("js"),
                 row(F::code, slashes, slashStar(), {doubleQuote, singleQuote, backtick},
                     {.capitalizedTypes = true, .variables = true},
                     wordSet({"function", "const", "let", "var", "if", "else", "return", "for", "of", "in", "while",
                              "do", "switch", "case", "default", "break", "continue", "new", "delete", "typeof",
                              "instanceof", "class", "extends", "super", "this", "import", "export", "from", "as",
                              "async", "await", "yield", "try", "catch", "finally", "throw", "static", "get", "set",
                              "void", "with", "interface", "type", "enum", "implements", "private", "public",
                              "protected", "readonly", "declare", "namespace", "module", "abstract", "keyof", "infer",
                              "is", "satisfies", "unique", "query", "mutation", "fragment", "on", "subscription",
                              "message", "service", "rpc", "returns"}),
                     wordSet({"true", "false", "null", "undefined", "NaN", "Infinity", "string", "number", "boolean",
                              "any", "unknown", "never", "object", "symbol", "bigint", "console", "window",
                              "document"})));

    // R shares this row through the alias r, hence function, repeat, next and library as keywords,
    // and TRUE, FALSE, NULL and NA beside Python's True, False and None. The case matters, since
    // caseInsensitive is off.
    table.insert(QStringLiteral("py"),
                 row(F::code, hash, std::nullopt, {doubleQuote, singleQuote},
                     {.tripleQuotes = true, .capitalizedTypes = true},
                     wordSet({"def", "class", "if", "elif", "else", "for", "while", "in", "not", "and", "or", "is",
                              "return", "import", "from", "as", "with", "try", "except", "finally", "raise", "pass",
                              "break", "continue", "lambda", "yield", "global", "nonlocal", "assert", "del", "async",
                              "await", "match", "case", "function", "repeat", "next", "library"}),
                     wordSet({"True", "False", "None", "self", "cls", "print", "len", "range", "str", "int", "float",
                              "list", "dict", "set", "tuple", "bool", "TRUE", "FALSE", "NULL", "NA"})));

    // Also the row for Elixir (ex, exs), which brings in defp, defmodule, fn and alias.
    table.insert(QStringLiteral("rb"),
                 row(F::code, hash, std::nullopt, {doubleQuote, singleQuote}, {.capitalizedTypes = true},
                     wordSet({"def", "class", "module", "if", "elsif", "else", "unless", "case", "when", "while",
                              "until", "for", "in", "do", "end", "return", "yield", "begin", "rescue", "ensure",
                              "raise", "then", "require", "require_relative", "include", "extend", "attr_reader",
                              "attr_writer", "attr_accessor", "private", "protected", "public", "self", "super", "and",
                              "or", "not", "defp", "defmodule", "fn", "alias", "import", "use"}),
                     wordSet({"true", "false", "nil"})));

    // The backtick is a quote here because Go writes raw strings with it, and the single quote
    // because it encloses rune literals.
    table.insert(QStringLiteral("go"),
                 row(F::code, slashes, slashStar(), {doubleQuote, singleQuote, backtick}, {.capitalizedTypes = true},
                     wordSet({"func", "package", "import", "var", "const", "type", "struct", "interface", "map", "chan",
                              "if", "else", "for", "range", "switch", "case", "default", "break", "continue", "return",
                              "go", "defer", "select", "fallthrough", "goto"}),
                     wordSet({"true", "false", "nil", "iota", "string", "int", "int8", "int16", "int32", "int64",
                              "uint", "uint8", "uint16", "uint32", "uint64", "float32", "float64", "bool", "byte",
                              "rune", "error", "any", "make", "len", "cap", "append", "new", "panic", "recover"})));

    // The single quote is left out of the quotes on purpose of the language: a Rust lifetime such
    // as 'a has no closing quote and would otherwise open a string. Zig shares the row, hence
    // comptime, errdefer, orelse and anytype.
    table.insert(QStringLiteral("rs"),
                 row(F::code, slashes, slashStar(), {doubleQuote}, {.capitalizedTypes = true},
                     wordSet({"fn", "let", "mut", "const", "static", "if", "else", "match", "loop", "while", "for",
                              "in", "break", "continue", "return", "struct", "enum", "trait", "impl", "type", "where",
                              "pub", "crate", "mod", "use", "as", "self", "Self", "super", "move", "ref", "async",
                              "await", "dyn", "unsafe", "extern", "macro_rules", "comptime", "defer", "errdefer", "try",
                              "catch", "orelse", "test", "usingnamespace", "inline", "export"}),
                     wordSet({"true", "false", "None", "Some", "Ok", "Err", "i8", "i16", "i32", "i64", "i128",
                              "isize", "u8", "u16", "u32", "u64", "u128", "usize", "f32", "f64", "bool", "char", "str",
                              "null", "undefined", "void", "anytype"})));

    // These rows differ only in tripleQuotes, which is on for java; that row also serves Kotlin,
    // Scala, Groovy and Dart, where triple-quoted strings exist. A word added to cLike() or
    // cTypes() reaches all of them at once.
    for (const char* name : {"cpp", "java", "cs"}) {
        const bool java = qstrcmp(name, "java") == 0;
        table.insert(QString::fromLatin1(name),
                     row(F::code, slashes, slashStar(), {doubleQuote, singleQuote},
                         {.tripleQuotes = java, .capitalizedTypes = true}, cLike(), cTypes()));
    }

    // A copy, since cLike() returns a const reference to the set other rows use. unite changes
    // only this copy, so words such as echo or foreach do not become keywords of C++ or Java.
    QSet<QString> phpKeywords = cLike();
    phpKeywords.unite(wordSet({"function", "echo", "foreach", "elseif", "endif", "endforeach", "require_once",
                               "include_once", "my", "our", "sub", "use", "unless", "print", "fn", "match"}));
    // Perl names lead here too, which accounts for my, our, sub and unless. Both comment markers
    // are needed: PHP accepts either, Perl uses the number sign.
    table.insert(QStringLiteral("php"),
                 row(F::code, {QStringLiteral("//"), QStringLiteral("#")}, slashStar(), {doubleQuote, singleQuote},
                     {.capitalizedTypes = true, .variables = true}, phpKeywords,
                     wordSet({"true", "false", "null", "TRUE", "FALSE", "NULL", "array"})));

    // The line marker is a prefix of the block opener, so a scan has to try the block first;
    // otherwise "--[[" would read as a comment that ends with its line.
    table.insert(QStringLiteral("lua"),
                 row(F::code, {QStringLiteral("--")},
                     Language::BlockComment{QStringLiteral("--[["), QStringLiteral("]]")}, {doubleQuote, singleQuote},
                     {},
                     wordSet({"function", "local", "if", "then", "else", "elseif", "end", "for", "in", "do", "while",
                              "repeat", "until", "return", "break", "and", "or", "not", "goto"}),
                     wordSet({"true", "false", "nil", "self"})));

    // The variables flag also limits where a comment may start: in ${name#prefix} the number sign
    // follows a letter, not a blank, and must not turn the rest of the line into a comment.
    table.insert(QStringLiteral("sh"),
                 row(F::code, hash, std::nullopt, {doubleQuote, singleQuote}, {.variables = true},
                     wordSet({"if", "then", "else", "elif", "fi", "for", "in", "do", "done", "while", "until", "case",
                              "esac", "function", "return", "exit", "export", "local", "readonly", "declare", "source",
                              "alias", "unset", "shift", "set", "eval", "exec", "trap", "cd", "echo", "printf", "test",
                              "sudo", "let"}),
                     wordSet({"true", "false"})));

    table.insert(QStringLiteral("make"),
                 row(F::code, hash, std::nullopt, {doubleQuote, singleQuote}, {.variables = true, .lineKeys = true},
                     wordSet({"ifeq", "ifneq", "ifdef", "ifndef", "else", "endif", "include", "define", "endef",
                              "export", "override"}),
                     {}));

    // Matching is by exact case, so FROM is a keyword and from is not. The stage name keyword is
    // listed in both spellings, AS and as.
    table.insert(QStringLiteral("dockerfile"),
                 row(F::code, hash, std::nullopt, {doubleQuote, singleQuote}, {.variables = true},
                     wordSet({"FROM", "RUN", "CMD", "LABEL", "EXPOSE", "ENV", "ADD", "COPY", "ENTRYPOINT", "VOLUME",
                              "USER", "WORKDIR", "ARG", "ONBUILD", "STOPSIGNAL", "HEALTHCHECK", "SHELL", "AS", "as"}),
                     {}));

    // The words are held in lower case only and rely on caseInsensitive for SELECT or Select to
    // match. A word added in upper case would break that convention.
    table.insert(QStringLiteral("sql"),
                 row(F::code, {QStringLiteral("--")}, slashStar(), {doubleQuote, singleQuote},
                     {.caseInsensitive = true},
                     wordSet({"select", "from", "where", "and", "or", "not", "insert", "into", "values", "update",
                              "set", "delete", "create", "table", "drop", "alter", "add", "index", "on", "join",
                              "left", "right", "inner", "outer", "full", "cross", "group", "by", "order", "having",
                              "limit", "offset", "as", "distinct", "union", "all", "case", "when", "then", "else",
                              "end", "in", "is", "like", "between", "exists", "primary", "key", "foreign",
                              "references", "default", "unique", "constraint", "view", "with", "returning", "begin",
                              "commit", "rollback", "transaction", "if", "asc", "desc", "cascade", "trigger",
                              "function", "returns", "language", "grant"}),
                     wordSet({"null", "true", "false", "int", "integer", "bigint", "text", "varchar", "char",
                              "boolean", "date", "timestamp", "timestamptz", "uuid", "jsonb", "json", "serial", "real",
                              "numeric", "count", "sum", "avg", "min", "max", "now", "coalesce"})));

    // There are no keywords; the fixed words are builtins, and keys are found by their place at
    // the start of a line through lineKeys.
    table.insert(QStringLiteral("yaml"),
                 row(F::code, hash, std::nullopt, {doubleQuote, singleQuote}, {.lineKeys = true}, {},
                     wordSet({"true", "false", "null", "yes", "no", "on", "off"})));

    // The semicolon is there for the INI-style files that share this row by alias. Names such as
    // env, properties, tf and hcl lead here as well.
    table.insert(QStringLiteral("toml"),
                 row(F::code, {QStringLiteral("#"), QStringLiteral(";")}, std::nullopt, {doubleQuote, singleQuote},
                     {.lineKeys = true}, {}, wordSet({"true", "false"})));

    // Plain JSON has no comments, but jsonc and json5 are aliases of this row and do, so both
    // comment forms are set.
    table.insert(QStringLiteral("json"),
                 row(F::json, slashes, slashStar(), {doubleQuote}, {}, {}, wordSet({"true", "false", "null"})));

    // The signs are part of the stored words, as in @media and !important. Line comments are not
    // plain CSS; scss, sass and less use this row and have them.
    table.insert(QStringLiteral("css"),
                 row(F::css, slashes, slashStar(), {doubleQuote, singleQuote}, {},
                     wordSet({"@media", "@import", "@keyframes", "@font-face", "@supports", "@layer", "@container",
                              "@tailwind", "@apply", "@use", "@mixin", "@include", "@extend", "@if", "@else", "@each",
                              "!important"}),
                     {}));

    // Both word sets stay empty, so what is coloured depends on the markup family, the quotes and
    // the comment pair. The same row serves XML, SVG and component files such as vue and svelte.
    table.insert(QStringLiteral("html"),
                 row(F::markup, {}, Language::BlockComment{QStringLiteral("<!--"), QStringLiteral("-->")},
                     {doubleQuote, singleQuote}, {}, {}, {}));

    return table;
}

QHash<QString, QString> buildAliases()
{
    struct AliasGroup {
        const char* language;
        const char* names;   // separated by spaces
    };
    // Names must be lower case, because language() lowers the word before looking it up, and each
    // group's language must be a key of the language table, as an alias is followed only once.
    // Separate names by exactly one space: split keeps empty parts, so a double space would create
    // an empty alias, and files without an extension would then match it.
    static constexpr AliasGroup groups[]{
        {"js", "javascript mjs cjs jsx typescript ts tsx mts cts graphql gql"},
        {"html", "vue svelte astro xml svg plist xhtml htm storyboard xib entitlements csproj"},
        {"cpp", "c++ cc cxx hpp hh hxx c h objc objective-c m mm"},
        {"java", "java kotlin kt kts scala groovy gradle dart proto"},
        {"sh", "shell bash zsh fish console shellscript command ps1 powershell"},
        {"toml", "ini cfg conf properties env tf hcl"},
        {"rb", "ruby rake gemspec ex exs elixir"},
        {"json", "jsonc json5 geojson webmanifest ipynb"},
        {"py", "python pyw pyi r"},
        {"css", "scss sass less"},
        {"sql", "psql mysql sqlite"},
        {"rs", "rust zig"},
        {"cs", "csharp c#"},
        {"make", "makefile mk"},
        {"php", "pl perl"},
        {"go", "golang"},
        {"yaml", "yml"},
        {"dockerfile", "docker"},
        {"lua", "lua"},
    };
    QHash<QString, QString> table;
    for (const AliasGroup& group : groups) {
        const QString language = QString::fromLatin1(group.language);
        // A name placed in two groups ends up with the later one, since insert overwrites. For
        // example, the group "rs" yields rust to rs and zig to rs.
        for (const QString& name : QString::fromLatin1(group.names).split(u' '))
            table.insert(name, language);
    }
    return table;
}

// Looks up an exact key, with neither lowering nor aliases, so callers pass a final language name.
// The record is returned by value, and its sets and lists share their data with the table, which
// keeps the copy cheap.
std::optional<Language> row(const QString& name)
{
    const auto found = languages().constFind(name);
    if (found == languages().cend())
        return std::nullopt;
    return *found;
}

} // namespace

const QSet<QString>& cLike()
{
    // One set for C, C++, Objective-C, Java, Kotlin, C#, Dart and others, so a word of one is a
    // keyword in the rest: fun is coloured in C++ too. The @ and # forms keep their sign, and
    // interface and @interface are separate entries.
    static const QSet<QString> words = wordSet(
        {"if", "else", "for", "while", "do", "switch", "case", "default", "break", "continue", "return", "goto", "try",
         "catch", "throw", "finally", "new", "delete", "class", "struct", "enum", "public", "private", "protected",
         "static", "const", "import", "package", "extends", "implements", "interface", "this", "super", "void",
         "final", "abstract", "sizeof", "typedef", "namespace", "using", "virtual", "override", "template", "typename",
         "inline", "extern", "volatile", "union", "auto", "register", "operator", "friend", "explicit", "mutable",
         "constexpr", "noexcept", "async", "await", "yield", "instanceof", "in", "is", "as", "var", "val", "fun",
         "object", "companion", "when", "sealed", "data", "open", "internal", "lateinit", "suspend", "synchronized",
         "native", "transient", "throws", "assert", "record", "permits", "readonly", "unsafe", "fixed", "lock", "event",
         "delegate", "params", "ref", "out", "get", "set", "init", "partial", "where", "select", "from", "let", "def",
         "with", "required", "late", "factory", "mixin", "library", "part", "show", "hide", "@interface",
         "@implementation", "@end", "@property", "@protocol", "#include", "#define", "#import", "#if", "#ifdef",
         "#ifndef", "#endif", "#else", "#pragma", "#elif", "#undef"});
    return words;
}

const QSet<QString>& cTypes()
{
    // Becomes the builtins of the C-family rows, so literals such as true, nullptr and YES stand
    // beside the type names. Case counts: string and String are both listed.
    static const QSet<QString> words = wordSet(
        {"int", "long", "short", "char", "float", "double", "bool", "boolean", "byte", "unsigned", "signed", "string",
         "String", "true", "false", "null", "nullptr", "NULL", "nil", "YES", "NO", "id", "size_t", "uint8_t",
         "int32_t", "int64_t", "uint32_t", "uint64_t", "Int", "Unit", "Any", "object", "decimal", "dynamic", "uint",
         "ulong", "ushort", "sbyte", "self", "BOOL", "instancetype"});
    return words;
}

const QHash<QString, Language>& languages()
{
    // The language guarantees that a local static is initialised once even when several threads
    // arrive together. After that the table is const, so reading it needs no lock.
    static const QHash<QString, Language> table = buildLanguages();
    return table;
}

const QHash<QString, QString>& aliases()
{
    static const QHash<QString, QString> table = buildAliases();
    return table;
}

std::optional<Language> language(const QString& named)
{
    // Lowering comes first because both tables have lower-case keys: "C++" becomes c++, the alias
    // gives cpp, and row finds the record. A word that is no alias, such as swift, is looked up
    // unchanged.
    QString name = named.toLower();
    const auto alias = aliases().constFind(name);
    if (alias != aliases().cend())
        name = *alias;
    return row(name);
}

std::optional<Language> languageFor(const QString& path)
{
    const QString name = QFileInfo(path).fileName().toLower();
    // Whole names are tested before any extension, as these files have none to go by. The name is
    // already lowered, so Makefile and GNUmakefile both match.
    if (name == u"makefile" || name == u"gnumakefile")
        return row(QStringLiteral("make"));
    // The dot in the prefix matters: Dockerfile.dev matches, while dockerfiles does not and goes
    // on to the extension.
    if (name == u"dockerfile" || name.startsWith(u"dockerfile."))
        return row(QStringLiteral("dockerfile"));
    // Must come before the extension lookup: .env would otherwise yield env, which is an alias of
    // toml. A name such as prod.env does not start with a dot and still becomes toml. Both .bashrc
    // and .zprofile pass by their endings.
    if (name.startsWith(u'.') && (name.endsWith(u"rc") || name.endsWith(u"profile") || name == u".env"))
        return row(QStringLiteral("sh"));
    // The text after the last dot; a name whose only dot leads it (".gitignore") has that text as its extension.
    const qsizetype dot = name.lastIndexOf(u'.');
    // Without a dot the word is empty, which is no key in either table, so the result is none; a
    // file named just go is not taken for Go source. With several dots the last one counts:
    // .eslintrc.json gives json.
    return language(dot < 0 ? QString() : name.mid(dot + 1));
}

} // namespace SyntaxHighlighter
