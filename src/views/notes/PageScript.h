#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <optional>

class QWebEnginePage;

// Evaluating scripts in a note page from coroutines.
namespace PageScript {

// The script world of the program's own page scripts (updates, scrolling).
// Scripts of the page itself run in the main world, which is switched off.
inline constexpr quint32 programWorld = 1; // QWebEngineScript::ApplicationWorld

// Runs the script in the page's main frame in `world` and gives its result;
// none when the page went away first.
QCoro::Task<std::optional<QVariant>> evaluate(QPointer<QWebEnginePage> page, QString script, quint32 world);

// `text` as a JavaScript string literal (JSON), so it can never end the
// literal it stands in.
QString literal(const QString& text);

} // namespace PageScript
