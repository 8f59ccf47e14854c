#include "views/notes/PageScript.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPromise>
#include <QWebEnginePage>

#include <memory>

namespace PageScript {

QCoro::Task<std::optional<QVariant>> evaluate(QPointer<QWebEnginePage> page, QString script, quint32 world)
{
    if (!page)
        co_return std::nullopt;
    auto promise = std::make_shared<QPromise<QVariant>>();
    QFuture<QVariant> future = promise->future();
    promise->start();
    page->runJavaScript(script, world, [promise](const QVariant& result) {
        promise->addResult(result);
        promise->finish();
    });
    promise.reset(); // the callback holds the only promise now; dropping it unfinished cancels the future
    // Awaited as a future without a value: a cancelled one has no result to hand over.
    co_await QFuture<void>(future);
    if (future.isCanceled() || future.resultCount() == 0)
        co_return std::nullopt;
    co_return future.result();
}

QString literal(const QString& text)
{
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

} // namespace PageScript
