#pragma once

#include "platform/files/ExtendedAttributes.h"
#include "services/tags/FinderTags.h"

#include <QFile>
#include <QStringList>
#include <plist/plist.h>
#include <sys/xattr.h>

// Stores an array of strings (or, with `withNumber`, one number among them)
// as a binary property list in the file's tag attribute, as the desktop's
// tagging tools do. False when the file system keeps no user attributes.
inline bool writeTagAttribute(const QString& path, const QStringList& strings, bool withNumber = false)
{
    plist_t array = plist_new_array();
    for (const QString& s : strings)
        plist_array_append_item(array, plist_new_string(s.toUtf8().constData()));
    if (withNumber)
        plist_array_append_item(array, plist_new_uint(6));
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(array, &bytes, &length);
    plist_free(array);
    const QByteArray name = ExtendedAttributes::systemName(FinderTags::attributeName);
    const int result = ::lsetxattr(QFile::encodeName(path).constData(), name.constData(), bytes, length, 0);
    plist_to_bin_free(bytes);
    return result == 0;
}
