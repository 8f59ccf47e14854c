#include "services/notes/render/Callout.h"

#include <QHash>
#include <QRegularExpression>

namespace {

const QRegularExpression& calloutMarker()
{
    static const QRegularExpression marker(QStringLiteral("^\\[!([A-Za-z]+)\\][+-]?[ \\t]*(.*)$"));
    return marker;
}

const QHash<QString, QString>& calloutKinds()
{
    static const QHash<QString, QString> kinds = [] {
        QHash<QString, QString> map;
        const auto add = [&](const char* kind, std::initializer_list<const char*> words) {
            for (const char* word : words)
                map.insert(QString::fromLatin1(word), QString::fromLatin1(kind));
        };
        add("note", {"note", "info", "todo", "abstract", "summary", "tldr"});
        add("tip", {"tip", "hint", "success", "check", "done"});
        add("important", {"important", "question", "help", "faq", "example", "quote"});
        add("warning", {"warning", "attention"});
        add("caution", {"caution", "danger", "error", "failure", "fail", "missing", "bug"});
        return map;
    }();
    return kinds;
}

} // namespace

std::optional<Callout> Callout::from(const MarkdownNode& blockQuote)
{
    const MarkdownNode paragraph = blockQuote.firstChild();
    if (paragraph.isNull() || paragraph.kind() != MarkdownKind::paragraph)
        return std::nullopt;

    std::string header;
    MarkdownNode child = paragraph.firstChild();
    for (; !child.isNull(); child = child.nextSibling()) {
        if (child.kind() == MarkdownKind::softBreak || child.kind() == MarkdownKind::lineBreak)
            break;
        header += child.kind() == MarkdownKind::text ? std::string(child.literal()) : child.plainText();
    }
    const QRegularExpressionMatch match = calloutMarker().match(QString::fromUtf8(header));
    if (!match.hasMatch())
        return std::nullopt;
    const QString word = match.captured(1).toLower();
    const auto kind = calloutKinds().constFind(word);
    if (kind == calloutKinds().constEnd())
        return std::nullopt;

    Callout callout;
    callout.kind = *kind;
    callout.title = match.captured(2);
    if (callout.title.isEmpty())
        callout.title = word.left(1).toUpper() + word.mid(1);
    if (!child.isNull()) {
        for (MarkdownNode node = child.nextSibling(); !node.isNull(); node = node.nextSibling())
            callout.rest.append(node);
    }
    return callout;
}
