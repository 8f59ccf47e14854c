/*
 * Turns a filename extension into the set of type identifiers it conforms to, by matching its MIME
 * type and that type's ancestors against a fixed table. Both public functions go through
 * `decisionFor`, which looks in a cache shared by the whole process and calls `decide` on a miss.
 * Folders are answered before that and never reach the cache. Entries are not dropped, so a later
 * change to the MIME database does not alter an extension already asked about.
 */
#include "platform/files/ContentTypes.h"

#include "platform/files/FileTypes.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <mutex>
#include <shared_mutex>

namespace ContentTypes {

namespace {

// One row of the table. A match in either list is enough, and an empty list matches nothing.
struct TypeRule {
    QString type;
    QStringList mimeTypes;      // the type conforms when the MIME type is or inherits one of these
    QStringList mimePrefixes;   // ... or begins with one of these
};

// Built on the first call; C++ makes that initialisation thread-safe, so readers need no lock.
// Rows are independent and several may match: application/pdf gives both com.adobe.pdf and
// public.composite-content.
const QList<TypeRule>& rules()
{
    static const QList<TypeRule> table{
        {QStringLiteral("public.text"), {QStringLiteral("text/plain")}, {}},
        {QStringLiteral("public.plain-text"), {QStringLiteral("text/plain")}, {}},
        {QStringLiteral("com.adobe.pdf"), {QStringLiteral("application/pdf")}, {}},
        {QStringLiteral("public.composite-content"),
         {QStringLiteral("application/pdf"), QStringLiteral("application/rtf"), QStringLiteral("text/rtf"),
          QStringLiteral("application/msword"),
          QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document"),
          QStringLiteral("application/vnd.oasis.opendocument.text"), QStringLiteral("application/epub+zip")},
         {}},
        {QStringLiteral("public.presentation"),
         {QStringLiteral("application/vnd.ms-powerpoint"),
          QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.presentation"),
          QStringLiteral("application/vnd.oasis.opendocument.presentation")},
         {}},
        {QStringLiteral("public.spreadsheet"),
         {QStringLiteral("application/vnd.ms-excel"),
          QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"),
          QStringLiteral("application/vnd.oasis.opendocument.spreadsheet")},
         {}},
        {QStringLiteral("public.font"),
         {QStringLiteral("application/x-font-ttf"), QStringLiteral("application/x-font-otf"),
          QStringLiteral("application/x-font-type1"), QStringLiteral("application/x-font-bdf"),
          QStringLiteral("application/x-font-pcf"), QStringLiteral("application/vnd.ms-opentype")},
         {QStringLiteral("font/")}},
        {QStringLiteral("public.image"), {}, {QStringLiteral("image/")}},
        {QStringLiteral("public.movie"), {}, {QStringLiteral("video/")}},
        {QStringLiteral("public.audio"), {}, {QStringLiteral("audio/")}},
        {QStringLiteral("public.script"),
         {QStringLiteral("application/x-shellscript"), QStringLiteral("text/x-python"), QStringLiteral("text/x-python3"),
          QStringLiteral("application/x-perl"), QStringLiteral("text/x-perl"), QStringLiteral("application/x-ruby"),
          QStringLiteral("text/x-ruby"), QStringLiteral("application/javascript"), QStringLiteral("text/javascript"),
          QStringLiteral("application/x-php"), QStringLiteral("text/x-tcl"), QStringLiteral("text/x-lua"),
          QStringLiteral("application/x-csh"), QStringLiteral("application/x-awk")},
         {}},
        {QStringLiteral("com.apple.application"),
         {QStringLiteral("application/x-desktop"), QStringLiteral("application/vnd.appimage"),
          QStringLiteral("application/x-executable")},
         {}},
    };
    return table;
}

struct Decision {
    QSet<QString> types;
    bool plainText = false;
};

Decision decide(const QString& extension)
{
    Decision decision;
    // Stays the only type when the extension is empty or has no valid MIME type, as both early
    // returns below leave the set as it is.
    decision.types.insert(QStringLiteral("public.item"));
    if (extension.isEmpty())
        return decision;
    const QMimeType mime = FileTypes::declaredType(extension);
    if (!mime.isValid())
        return decision;
    // Ancestors count as much as the type itself. For example, image/svg+xml inherits text/plain
    // through application/xml, so it gains public.image by its prefix and public.text by its
    // ancestor.
    QStringList names{mime.name()};
    names += mime.allAncestors();
    const auto isOrInherits = [&](const QString& name) { return names.contains(name); };
    decision.plainText = isOrInherits(QStringLiteral("text/plain"));
    for (const TypeRule& rule : rules()) {
        bool conforms = false;
        for (const QString& type : rule.mimeTypes)
            conforms = conforms || isOrInherits(type);
        for (const QString& prefix : rule.mimePrefixes)
            for (const QString& name : names)
                conforms = conforms || name.startsWith(prefix);
        if (conforms)
            decision.types.insert(rule.type);
    }
    // Adds public.text even where the MIME type does not inherit text/plain. `plainText` is left
    // alone, so an extension can conform to public.text while `isPlainText` says false.
    if (FileTypes::conformance(extension) == FileTypes::Conformance::sourceCode) {
        decision.types.insert(QStringLiteral("public.source-code"));
        decision.types.insert(QStringLiteral("public.text"));
    }
    // Has to follow the loop, since it reads what the table decided.
    if (decision.types.contains(QStringLiteral("public.script")))
        decision.types.insert(QStringLiteral("public.source-code"));
    return decision;
}

Decision decisionFor(const QString& extension)
{
    static std::shared_mutex mutex;
    static QHash<QString, Decision> cache;
    {
        // Hits share the lock and do not hold each other up. The block ends before the exclusive
        // lock is taken, because a thread that still held the shared one would deadlock. The
        // result is copied out while the lock is held, as a later insert may move the entries.
        std::shared_lock lock(mutex);
        auto found = cache.constFind(extension);
        if (found != cache.constEnd())
            return *found;
    }
    // Worked out with no lock held, so a slow lookup blocks nobody. Two threads may both decide
    // the same new extension; the second insert then just replaces the first.
    Decision decision = decide(extension);
    std::unique_lock lock(mutex);
    cache.insert(extension, decision);
    return decision;
}

} // namespace

bool conforms(const QString& extension, bool isFolder, const QString& type)
{
    // The extension is ignored here: a folder named "Report.pdf" is not a com.adobe.pdf.
    if (isFolder)
        return type == QLatin1String("public.folder") || type == QLatin1String("public.item");
    return decisionFor(extension).types.contains(type);
}

bool isPlainText(const QString& extension)
{
    return decisionFor(extension).plainText;
}

} // namespace ContentTypes
