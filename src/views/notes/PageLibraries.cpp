#include "views/notes/PageLibraries.h"

#include "views/notes/NoteScheme.h"
#include "views/notes/PageScript.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEnginePage>

namespace PageLibraries {
namespace {

const QString mathScript = QStringLiteral(
    "document.querySelectorAll('.math[data-tex]:not([data-drawn])').forEach(el => {\n"
    "  el.dataset.drawn = '1';\n"
    "  try { katex.render(el.dataset.tex, el, { displayMode: el.classList.contains('display'), throwOnError: false }); }\n"
    "  catch (e) { el.textContent = el.dataset.tex; el.classList.add('math-error'); }\n"
    "});");

const QString diagramScript = QStringLiteral(
    "document.querySelectorAll('pre.mermaid:not([data-processed])').forEach(el => {\n"
    "  el.dataset.processed = '1';\n"
    "  const source = el.textContent;\n"
    "  const box = document.createElement('div');\n"
    "  box.className = 'diagram';\n"
    "  el.replaceWith(box);\n"
    "  vask.mount(box, source, { onError: e => {\n"
    "    box.className = 'diagram diagram-error';\n"
    "    box.textContent = 'Diagram: ' + (e && e.message ? e.message : e) + '\\n\\n' + source;\n"
    "  } });\n"
    "});");

QHash<QString, QString>& sources()
{
    static QHash<QString, QString> cache;
    return cache;
}

bool isTrue(const std::optional<QVariant>& value)
{
    return value && value->typeId() == QMetaType::Bool && value->toBool();
}

} // namespace

std::optional<QString> folder()
{
    static const std::optional<QString> found = []() -> std::optional<QString> {
        QStringList candidates;
        if (const QString configured = qEnvironmentVariable("TOLLIN_WEB_DIR"); !configured.isEmpty())
            candidates.append(configured);
        candidates.append(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tollin/Web"));
#ifdef TOLLIN_BUILD_WEB_DIR
        candidates.append(QStringLiteral(TOLLIN_BUILD_WEB_DIR));
#endif
        for (const QString& candidate : std::as_const(candidates)) {
            if (QFileInfo(candidate).isDir())
                return QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
        }
        return std::nullopt;
    }();
    return found;
}

std::optional<QString> source(const QString& relativePath)
{
    if (const auto cached = sources().constFind(relativePath); cached != sources().constEnd())
        return *cached;
    const std::optional<QString> web = folder();
    if (!web)
        return std::nullopt;
    QFile file(*web + u'/' + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    sources().insert(relativePath, text);
    return text;
}

QCoro::Task<void> draw(QPointer<QWebEnginePage> page)
{
    auto probeTask = PageScript::evaluate(
        page,
        QStringLiteral("[!!document.querySelector('.math[data-tex]:not([data-drawn])'), "
                       "!!document.querySelector('pre.mermaid:not([data-processed])')]"),
        world);
    const std::optional<QVariant> probe = co_await probeTask;
    if (!probe)
        co_return;
    const QVariantList flags = probe->toList();
    if (probe->typeId() != QMetaType::QVariantList || flags.size() != 2 || flags[0].typeId() != QMetaType::Bool ||
        flags[1].typeId() != QMetaType::Bool)
        co_return;

    if (flags[0].toBool()) {
        const std::optional<QString> katex = source(QStringLiteral("katex/katex.min.js"));
        const std::optional<QString> web = folder();
        if (katex && web) {
            const QString styleLink =
                QStringLiteral("if (!document.getElementById('katex-css')) { const l = document.createElement('link'); "
                               "l.id = 'katex-css'; l.rel = 'stylesheet'; l.href = '") +
                NoteScheme::url(*web + QStringLiteral("/katex/katex.min.css")).toString(QUrl::FullyEncoded) +
                QStringLiteral("'; document.head.appendChild(l); }");
            auto loadedTask = PageScript::evaluate(page, QStringLiteral("typeof katex !== 'undefined'"), world);
            const std::optional<QVariant> loaded = co_await loadedTask;
            const QString prefix = isTrue(loaded) ? QString() : *katex + QStringLiteral("\n;");
            auto mathTask = PageScript::evaluate(page, prefix + styleLink + mathScript + QStringLiteral(";0"), world);
            co_await mathTask;
        }
    }

    if (flags[1].toBool()) {
        const std::optional<QString> vask = source(QStringLiteral("vask/vask.global.js"));
        if (!vask)
            co_return;
        auto loadedTask = PageScript::evaluate(page, QStringLiteral("typeof vask !== 'undefined'"), world);
        const std::optional<QVariant> loaded = co_await loadedTask;
        const QString prefix = isTrue(loaded) ? QString() : *vask + QStringLiteral("\n;");
        auto diagramTask = PageScript::evaluate(page, prefix + diagramScript + QStringLiteral(";0"), world);
        co_await diagramTask;
    }
}

} // namespace PageLibraries
