/*
 * Takes one member out of an archive by running bsdtar as a child process, then checks on disk
 * what it left behind. `extract` refuses a bad member path before it touches anything, makes the
 * folder ready, waits for the tool without blocking, and returns a path only when the item exists
 * inside the folder. The peek folder is the private place such folders can lie in, and
 * `clearPeekFolder` empties it as a whole.
 */
#include "services/fileops/ArchiveMember.h"

#include "platform/files/FileSystem.h"
#include "platform/files/PrivateFolder.h"
#include "platform/processes/ChildProcess.h"
#include "services/fileops/ArchiveTools.h"
#include "support/NameText.h"
#include "support/Paths.h"

#include <QDir>
#include <QStringDecoder>

#include <climits>
#include <cstdlib>

namespace ArchiveMember {

namespace {

Error memberFailure(const QString& output)
{
    return Error{Failure{output}.errorDescription()};
}

// bsdtar's error output as text; output that is not UTF-8 counts as empty.
QString errorText(const QByteArray& bytes)
{
    // The decoder knows of an error only after decoding, so the text is made first and dropped
    // afterwards if need be.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text.trimmed();
}

// Whether the item at `path` (itself possibly a link) lies inside `folder`,
// with every folder on the way resolved.
bool staysInside(const QString& path, const QString& folder)
{
    // Only the parent is resolved: resolving the item itself would follow a link that was taken
    // out and judge its target instead.
    char parent[PATH_MAX];
    char root[PATH_MAX];
    if (!::realpath(Paths::encoded(Paths::parent(path)).constData(), parent)
        || !::realpath(Paths::encoded(folder).constData(), root))
        return false;
    return Paths::isWithin(Paths::decoded(parent), Paths::decoded(root));
}

} // namespace

QString Failure::errorDescription() const
{
    return QStringLiteral("The file couldn't be taken out of the archive. ") + output;
}

QString peekFolder()
{
    return Paths::appending(PrivateFolder::base(), QStringLiteral("Tollin Archive Files"));
}

void clearPeekFolder()
{
    PrivateFolder::clear(peekFolder());
}

QCoro::Task<std::expected<QString, Error>> extract(const QString& member, const QString& archive, const QString& into)
{
    const QString folder = Paths::normalized(into);
    if (!ArchiveTools::isSafeMemberPath(member))
        co_return std::unexpected(memberFailure(QStringLiteral("“%1” is not a path inside the archive.").arg(NameText::singleLine(member))));

    const QString peek = peekFolder();
    // This has to come before `mkpath`, which would otherwise create the missing peek folder
    // itself, as an ordinary folder.
    if (Paths::isWithin(folder, peek)) {
        if (auto prepared = PrivateFolder::prepare(peek); !prepared)
            co_return std::unexpected(prepared.error());
    }
    if (!QDir().mkpath(folder) || !PrivateFolder::isOwn(folder))
        co_return std::unexpected(FileSystem::posixError(EACCES));

    ChildProcess child(ArchiveTools::bsdtar(), ArchiveTools::memberArguments(Paths::normalized(archive), folder, member));
    child.setErrorOutput(ChildProcess::ErrorOutput::separate);
    child.setEnvironmentValue(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    auto starting = child.start();
    if (!co_await starting)
        co_return std::unexpected(Error{child.process().errorString()});
    auto exiting = child.exited();
    co_await exiting;

    const QString expected = Paths::appending(folder, member);
    QProcess& process = child.process();
    // The exit code means something only after a normal exit, so a crashed tool is ruled out
    // first.
    const bool succeeded = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // A zero exit code alone is not enough; the item must be there, with its real parent inside
    // the folder.
    if (succeeded && FileSystem::exists(expected) && staysInside(expected, folder))
        co_return Paths::normalized(expected);
    co_return std::unexpected(memberFailure(errorText(process.readAllStandardError())));
}

} // namespace ArchiveMember
