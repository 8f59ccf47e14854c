#pragma once

#include "platform/metadata/MetadataPredicate.h"
#include "platform/metadata/TextPattern.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace MetadataQuery {

// What the items of one query are evaluated against, made once per query.
struct EvaluationContext {
    std::optional<QHash<QString, QDateTime>> recents; // loaded when the predicate asks for it
    QSet<QString> screenshotFolders;
    std::function<QStringList(const QString&)> tagNames;
};

// One item under evaluation; its attributes are read when first asked for.
struct MetadataItem {
    const std::string& folder; // the folder's path ("/" or without trailing slash)
    int folderFd;              // descriptor of the folder, or -1
    std::string_view name;
    bool isFolder;
    const EvaluationContext& context;

    mutable std::string scratch;
    mutable std::optional<std::optional<struct stat>> linkStat;
    mutable std::optional<QString> pathText;
    mutable std::optional<QString> nameText;

    std::string path() const
    {
        std::string result = folder;
        if (result.empty() || result.back() != '/')
            result += '/';
        result.append(name);
        return result;
    }

    const QString& qPath() const;
    const QString& qName() const;
    QString extension() const;
    const std::optional<struct stat>& lstatInfo() const;
};

// A MetadataPredicate prepared for evaluating many items: text patterns
// folded once, the keys it cannot evaluate made constant false, and the
// subpredicates of AND and OR ordered cheapest first (the result does not
// depend on the order). Content is read only from plain-text files under
// textContentLimit. Read-only once made, so the query threads share it.
class CompiledPredicate {
public:
    CompiledPredicate() = default; // matches nothing
    explicit CompiledPredicate(const MetadataPredicate& predicate);

    // Whether evaluating needs the recent-files list in the context.
    bool wantsRecents() const { return m_wantsRecents; }

    bool matches(const MetadataItem& item) const { return evaluate(m_root, item); }

private:
    struct Node {
        enum class Kind { constant, name, content, contentType, modified, lastUsed, screenshot, tags, all, any, negation };
        Kind kind = Kind::constant;
        bool constant = false;
        TextPattern text;
        MetadataPredicate::Operator op = MetadataPredicate::Operator::equal;
        QString value;
        qint64 number = 0;
        std::vector<Node> children;
        int cost = 0;
    };

    static Node compile(const MetadataPredicate& predicate, bool& wantsRecents);
    static bool evaluate(const Node& node, const MetadataItem& item);

    Node m_root;
    bool m_wantsRecents = false;
};

} // namespace MetadataQuery
