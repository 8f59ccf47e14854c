#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

// Byte counts as the desktop writes file sizes: decimal units (1 KB = 1,000
// bytes), "Zero KB" for nothing, whole bytes below 1 KB ("1 byte",
// "999 bytes"), whole kilobytes, megabytes with one fraction digit and larger
// units with two, trailing zeros dropped ("1.4 MB", "2 GB"). Negative counts
// carry their sign. Numbers follow `locale`. Any thread.
namespace ByteCountFormatter {

QString file(qint64 bytes, const QLocale& locale = QLocale());

} // namespace ByteCountFormatter
