// libFuzzer target: the tag attribute reader on any bytes; every tag it reads
// that the stored form can carry is written and read back unchanged.
#include "services/tags/FinderTag.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Names the "name\ncolour" form cannot give back: empty (the colour would
// become the name), ending in a carriage return (it joins the line feed),
// holding a NUL (property-list strings end there) or not valid UTF-16.
bool survivesStoring(const QString& name)
{
    if (name.isEmpty() || name.endsWith(u'\r') || name.contains(QChar(0)))
        return false;
    return QString::fromUtf8(name.toUtf8()) == name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<FinderTag> tags = FinderTagCodec::decode(bytes);
    QList<FinderTag> storable;
    for (const FinderTag& tag : tags)
        if (survivesStoring(tag.name))
            storable.append(tag);
    const auto encoded = FinderTagCodec::encode(storable);
    if (!encoded)
        abort();
    if (FinderTagCodec::decode(*encoded) != storable && !storable.isEmpty())
        abort();
    return 0;
}
