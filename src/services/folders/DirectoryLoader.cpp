#include "services/folders/DirectoryLoader.h"

#include "platform/files/FolderEntries.h"
#include "services/folders/FastDirectoryReader.h"
#include "services/folders/PartialCopies.h"
#include "support/NameText.h"
#include "support/Paths.h"


#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace DirectoryLoader {

QString messageForError(int errorNumber, const QString& folder)
{
    const QString name = NameText::singleLine(Paths::fileName(folder));
    switch (errorNumber) {
    case ENOENT:
        return QStringLiteral("The folder “%1” doesn’t exist.").arg(name);
    case EACCES:
    case EPERM:
        return QStringLiteral("The folder “%1” couldn’t be opened because you don’t have permission to see its contents.").arg(name);
    case ENOTDIR:
        return QStringLiteral("“%1” couldn’t be opened because it isn’t a folder.").arg(name);
    default:
        return QStringLiteral("The folder “%1” couldn’t be opened: %2.").arg(name, QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
}

Result listEntries(const QString& folder, bool showHidden)
{
    const QString base = Paths::normalized(folder);
    FolderEntries reader(Paths::encoded(base).constData());
    if (!reader.isOpen())
        return std::unexpected(Error::fromErrno(reader.error(), messageForError(reader.error(), base)));
    QList<FileItem> entries;
    std::vector<std::string> partials;
    while (const FolderEntries::Entry* record = reader.next()) {
        if (FastDirectoryReader::passesOver(record->name, showHidden, partials))
            continue;
        entries.append(FileItem(Paths::appending(base, Paths::decoded(record->name.data(), qsizetype(record->name.size())))));
    }
    if (reader.error() != 0)
        return std::unexpected(Error::fromErrno(reader.error(), messageForError(reader.error(), base)));
    // The remains of copies that died go as the folder is read.
    if (!partials.empty())
        CopyEngine::removeStalePartials(reader.fd(), partials);
    entries.squeeze();
    return entries;
}

Result read(const QString& folder, bool showHidden, LateEntries* late)
{
    if (late)
        late->clear();
    if (auto entries = FastDirectoryReader::read(folder, showHidden, FastDirectoryReader::parallelThreshold,
                                                 FastDirectoryReader::Lookups::byVolume, late))
        return std::move(*entries);
    return listEntries(folder, showHidden);
}

} // namespace DirectoryLoader
