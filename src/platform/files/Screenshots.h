#pragma once

#include <QString>
#include <QStringList>

// Where screenshots are: files directly in the XDG Pictures folder or in its
// "Screenshots" subfolder whose names begin with "Screenshot" (the names the
// desktop's screenshot tools give). Thread-safe.
namespace Screenshots {

// The folders that hold screenshots: Pictures and Pictures/Screenshots.
QStringList folders();

// Whether an item is a screenshot by that rule (`isFolder`: folders never are).
bool isScreenshot(const QString& path, bool isFolder);

// Every screenshot in those folders (files and links to files), unordered.
QStringList all();

} // namespace Screenshots
