#pragma once

#include <QString>
#include <QStringList>

// The outside archive tools and their argument lists. Every name that comes
// from the user's files follows "--" or is an absolute path, so it is never
// read as an option; nothing goes through a shell.
namespace ArchiveTools {

// bsdtar (libarchive) lists and extracts every archive kind; zip creates zip archives.
QString bsdtar();
QString zip();

// Extracting the whole archive into `folder`, listing each member on the way
// ("x name"). bsdtar's safe defaults stay on: no absolute paths, no ".."
// steps, no writing through symbolic links.
QStringList extractArguments(const QString& archive, const QString& folder);

// Taking out the one member `member` (with everything below it when it is a
// folder) into `folder`.
QStringList memberArguments(const QString& archive, const QString& folder, const QString& member);

// Zipping `names` (paths relative to the working folder) into `archive`,
// folders with everything below them, symbolic links as links, without
// ".DS_Store" files and without the entries at `leftOut` (paths relative to
// the working folder too, each left out as itself, never as a pattern).
QStringList compressArguments(const QString& archive, const QStringList& names, const QStringList& leftOut = {});

// `member` as a bsdtar or zip pattern that matches only itself: the wildcard
// characters ("*", "?", "[") and the backslash escaped.
QString literalPattern(const QString& member);

// `path` as a zip pattern that matches only itself (`literalPattern`), with a
// leading "-" or "@" escaped too, so zip never reads it as an option or a
// list of names.
QString zipLiteralPattern(const QString& path);

// Whether `member` names something inside the archive's folder: relative,
// not empty, and without a ".." step.
bool isSafeMemberPath(const QString& member);

} // namespace ArchiveTools
