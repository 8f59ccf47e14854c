#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

// The classic hex dump, sixteen bytes a line, and the kind of a file named
// from its first bytes. Pure functions; any thread.
namespace HexDump {

// "OOOOOOOO  hh hh … hh  hh … hh  |chars|" for at most the first 16 bytes;
// the offset is printed as its low 32 bits.
QString line(QByteArrayView bytes, qint64 offset);

// The whole buffer, 16 bytes a line, offsets from its first byte.
QStringList lines(QByteArrayView data);

// The caption of the first matching magic number, or none.
std::optional<QString> kind(QByteArrayView data);

} // namespace HexDump
