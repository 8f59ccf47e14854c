#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <optional>

class QWebEnginePage;

// Draws what a loaded note page leaves to scripts: TeX math (KaTeX) and
// diagrams (the "vask" script over Mermaid). Each library is read from the
// program's "Web" folder only when the page needs it and runs in a script
// world of its own. Main thread.
namespace PageLibraries {

// The script world "TollinLibraries".
inline constexpr quint32 world = 2; // QWebEngineScript::UserWorld

// The program's "Web" resource folder: $TOLLIN_WEB_DIR, else
// share/tollin/Web beside the program's folder, else the build's own; none
// when none exists.
std::optional<QString> folder();

// The text of a file in the "Web" folder, read once and kept; none when it
// cannot be read (a later call tries again).
std::optional<QString> source(const QString& relativePath);

// Typesets waiting math and draws waiting diagrams in the page; never fails.
QCoro::Task<void> draw(QPointer<QWebEnginePage> page);

} // namespace PageLibraries
