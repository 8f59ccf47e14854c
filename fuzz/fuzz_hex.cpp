// libFuzzer target: hex dump lines and the file-kind detector on any bytes.
#include "services/preview/HexDump.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)HexDump::kind(bytes);
    const QStringList lines = HexDump::lines(bytes);
    if (lines.size() != (bytes.size() + 15) / 16)
        abort();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        if (lines[i].size() > 78 || (!last && lines[i].size() != 78))
            abort();
    }
    return 0;
}
