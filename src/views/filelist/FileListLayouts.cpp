/*
 * Keeps one program-wide table from layout to factory, which setFactory changes and factory reads.
 */
#include "views/filelist/FileListLayouts.h"

#include <QHash>

namespace FileListLayouts {
namespace {

QHash<FileList::Layout, Factory>& installed()
{
    // Built on first use, so a caller during static initialisation finds it ready.
    static QHash<FileList::Layout, Factory> factories;
    return factories;
}

} // namespace

void setFactory(FileList::Layout layout, Factory factory)
{
    if (factory)
        installed().insert(layout, std::move(factory));
    else
        installed().remove(layout);
}

Factory factory(FileList::Layout layout)
{
    // A missing layout yields an empty function; test it before calling.
    return installed().value(layout);
}

} // namespace FileListLayouts
