/*
 * Builds argument lists for bsdtar and zip from paths and member names, and runs nothing itself.
 * Names pass through the escaping helpers where the tools expect patterns, and `isSafeMemberPath`
 * lets callers refuse a member before they build a command.
 */
#include "services/fileops/ArchiveTools.h"

namespace ArchiveTools {

namespace {

// A path the tool cannot take for an option or for standard input ("-").
QString toolPathArgument(const QString& path)
{
    // A relative "-a.zip" becomes "./-a.zip"; an absolute path cannot begin with a dash.
    return path.startsWith(u'/') ? path : QStringLiteral("./") + path;
}

} // namespace

QString bsdtar()
{
    return QStringLiteral("/usr/bin/bsdtar");
}

QString zip()
{
    return QStringLiteral("/usr/bin/zip");
}

QStringList extractArguments(const QString& archive, const QString& folder)
{
    return {QStringLiteral("-x"), QStringLiteral("-v"), QStringLiteral("-f"), toolPathArgument(archive),
            QStringLiteral("-C"), toolPathArgument(folder)};
}

QStringList memberArguments(const QString& archive, const QString& folder, const QString& member)
{
    return {QStringLiteral("-x"), QStringLiteral("-f"), toolPathArgument(archive), QStringLiteral("-C"),
            toolPathArgument(folder), QStringLiteral("--"), literalPattern(member)};
}

QStringList compressArguments(const QString& archive, const QStringList& names, const QStringList& leftOut)
{
    // The "--" added further down ends the list that "-x" opens here, so `names` are the items to
    // add and not more exclusions.
    QStringList arguments{QStringLiteral("-r"), QStringLiteral("-y"), toolPathArgument(archive),
                          QStringLiteral("-x"), QStringLiteral("*.DS_Store")};
    for (const QString& path : leftOut)
        arguments << zipLiteralPattern(path);
    arguments << QStringLiteral("--");
    arguments += names;
    return arguments;
}

QString literalPattern(const QString& member)
{
    QString pattern;
    pattern.reserve(member.size());
    for (const QChar c : member) {
        // For example "a[1]*" becomes "a\[1]\*"; a "]" without an active "[" needs no escape.
        if (c == u'\\' || c == u'*' || c == u'?' || c == u'[')
            pattern += u'\\';
        pattern += c;
    }
    return pattern;
}

QString zipLiteralPattern(const QString& path)
{
    QString pattern = literalPattern(path);
    // Prefixed after `literalPattern`, which would double this backslash: "-a" becomes "\-a".
    if (pattern.startsWith(u'-') || pattern.startsWith(u'@'))
        pattern.prepend(u'\\');
    return pattern;
}

bool isSafeMemberPath(const QString& member)
{
    if (member.isEmpty() || member.startsWith(u'/'))
        return false;
    const QStringList steps = member.split(u'/');
    bool namesSomething = false;
    // Whole steps are compared, so "a..b" passes and "a/../b" does not; "./" is refused because no
    // step names anything.
    for (const QString& step : steps) {
        if (step == u"..")
            return false;
        namesSomething = namesSomething || (!step.isEmpty() && step != u".");
    }
    return namesSomething;
}

} // namespace ArchiveTools
