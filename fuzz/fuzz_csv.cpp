// libFuzzer target: the CSV parser, number test and JSON layout on any text.
#include "services/preview/DataFormats.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype lineEnd = text.indexOf(u'\n');
    const QChar delimiter = CSV::delimiter(QStringLiteral("/f/data.csv"), QStringView(text).first(lineEnd < 0 ? text.size() : lineEnd));
    const CSV::Table table = CSV::parse(text, delimiter, 50);
    if (table.rows.size() > 50 || table.totalRows < table.rows.size())
        abort();
    if (table.header.isEmpty() && !table.rows.isEmpty())
        abort();
    for (const QStringList& row : table.rows) {
        for (const QString& field : row)
            (void)CSV::isNumber(field);
    }
    (void)JSONLayout::readable(text);
    const auto laid = JSONLayout::indent(text, 1 << 20);
    if (laid && laid->size() > (1 << 20))
        abort();
    return 0;
}
