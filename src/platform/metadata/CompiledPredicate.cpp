/*
 * Compiles a predicate tree into nodes and evaluates items against them. Compiling picks a node
 * kind by key, operator and value type, and notes whether the recent-files list is needed; a
 * comparison it cannot handle stays constant false. Evaluation walks the tree and stops early in
 * AND and OR, so costly attributes such as content or tags are often never fetched. What an item
 * does fetch of its path, name and file status is cached in the item without locking, so an item
 * belongs to one thread.
 */
#include "platform/metadata/CompiledPredicate.h"

#include "platform/files/ContentTypes.h"
#include "platform/metadata/MetadataQuery.h"
#include "support/Paths.h"

#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace MetadataQuery {

namespace {

using Op = MetadataPredicate::Operator;

bool compareMetadataNumbers(Op op, qint64 left, qint64 right)
{
    switch (op) {
    case Op::equal: return left == right;
    case Op::notEqual: return left != right;
    case Op::less: return left < right;
    case Op::lessOrEqual: return left <= right;
    case Op::greater: return left > right;
    case Op::greaterOrEqual: return left >= right;
    // Numbers have no pattern match; compile keeps `like` away from the numeric kinds.
    case Op::like: return false;
    }
    return false;
}

qint64 millisecondsOfDate(const MetadataPredicate::Value& value, bool& ok)
{
    ok = true;
    if (const auto* date = std::get_if<QDateTime>(&value))
        return date->toMSecsSinceEpoch();
    ok = false;
    return 0;
}

bool isPlainTextItem(const MetadataItem& item)
{
    return ContentTypes::isPlainText(item.extension());
}

// Reads a regular file's content when it is plain text under the size limit.
std::optional<std::string> readPlainContent(const MetadataItem& item)
{
    if (item.isFolder || !isPlainTextItem(item))
        return std::nullopt;
    // The name is a view and need not end in a null byte, which the system call requires.
    const std::string own(item.name);
    // O_NOFOLLOW refuses a symbolic link as the last component, and O_NONBLOCK keeps the open from
    // waiting on a FIFO, which the S_ISREG test then rejects.
    const int fd = item.folderFd >= 0 ? ::openat(item.folderFd, own.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)
                                      : ::open(item.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::optional<std::string> content;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= textContentLimit) {
        std::string bytes(size_t(info.st_size), '\0');
        size_t filled = 0;
        // A read may return less than asked. If the file shrank since fstat, the loop ends early
        // and the resize keeps what was read; bytes added since are left out.
        while (filled < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
            if (got <= 0)
                break;
            filled += size_t(got);
        }
        bytes.resize(filled);
        // A null byte marks the file as binary despite its extension, and it then counts as having
        // no content.
        if (bytes.find('\0') == std::string::npos)
            content = std::move(bytes);
    }
    ::close(fd);
    return content;
}

} // namespace

// ---------------------------------------------------------------------------
// MetadataItem

const QString& MetadataItem::qPath() const
{
    if (!pathText)
        pathText = Paths::decoded(path());
    return *pathText;
}

const QString& MetadataItem::qName() const
{
    if (!nameText)
        nameText = Paths::decoded(name);
    return *nameText;
}

QString MetadataItem::extension() const
{
    return Paths::extension(qName());
}

const std::optional<struct stat>& MetadataItem::lstatInfo() const
{
    // The outer optional tells whether the status was asked for, the inner one whether the call
    // succeeded, so a failure is remembered and not tried again.
    if (!linkStat) {
        struct stat info {};
        const std::string own(name);
        const int result = folderFd >= 0 ? ::fstatat(folderFd, own.c_str(), &info, AT_SYMLINK_NOFOLLOW)
                                         : ::lstat(path().c_str(), &info);
        linkStat = result == 0 ? std::optional<struct stat>(info) : std::nullopt;
    }
    return *linkStat;
}

// ---------------------------------------------------------------------------
// CompiledPredicate

CompiledPredicate::CompiledPredicate(const MetadataPredicate& predicate)
{
    m_root = compile(predicate, m_wantsRecents);
}

CompiledPredicate::Node CompiledPredicate::compile(const MetadataPredicate& predicate, bool& wantsRecents)
{
    Node node;
    using Type = MetadataPredicate::Type;
    if (predicate.type() != Type::comparison) {
        node.kind = predicate.type() == Type::andPredicate ? Node::Kind::all
                    : predicate.type() == Type::orPredicate ? Node::Kind::any
                                                            : Node::Kind::negation;
        for (const auto& sub : predicate.subpredicates()) {
            node.children.push_back(compile(sub, wantsRecents));
            // A group costs as much as its dearest child, so an OR holding a content test sorts
            // behind a plain tag test.
            node.cost = std::max(node.cost, node.children.back().cost);
        }
        // evaluate takes the first child of a negation unasked, so one without children must
        // become constant false here.
        if (node.kind == Node::Kind::negation && node.children.empty())
            node = Node{};
        // Cheap tests first; the result does not depend on the order.
        std::stable_sort(node.children.begin(), node.children.end(), [](const Node& a, const Node& b) { return a.cost < b.cost; });
        return node;
    }

    const QString& key = predicate.key();
    const auto& value = predicate.value();
    node.op = predicate.op();
    const QString* text = std::get_if<QString>(&value);
    const bool textOp = node.op == Op::like || node.op == Op::equal || node.op == Op::notEqual;
    if (key == MetadataKeys::fsName && text && textOp) {
        node.kind = Node::Kind::name;
        node.text = TextPattern(node.op, *text, predicate.options());
    } else if (key == MetadataKeys::textContent && text && textOp) {
        node.kind = Node::Kind::content;
        node.text = TextPattern(node.op, *text, predicate.options());
        node.cost = 10;
    } else if (key == MetadataKeys::contentTypeTree && text && (node.op == Op::equal || node.op == Op::notEqual)) {
        node.kind = Node::Kind::contentType;
        node.value = *text;
        node.cost = 2;
    } else if (key == MetadataKeys::userTags && text && textOp) {
        node.kind = Node::Kind::tags;
        // "Not equal" is compiled as "equal" and turned round in evaluate, after all tags were
        // looked at. Tested tag by tag, an item tagged Red and Blue would pass "not Red" because
        // of Blue.
        node.text = TextPattern(node.op == Op::notEqual ? Op::equal : node.op, *text, predicate.options());
        node.cost = 5;
    } else if ((key == MetadataKeys::contentChangeDate || key == MetadataKeys::lastUsedDate) && node.op != Op::like) {
        bool ok = false;
        node.number = millisecondsOfDate(value, ok);
        // The kind is still constant at this point, so a value that is not a date makes the
        // comparison false.
        if (!ok)
            return node;
        node.kind = key == MetadataKeys::lastUsedDate ? Node::Kind::lastUsed : Node::Kind::modified;
        node.cost = 3;
        if (node.kind == Node::Kind::lastUsed)
            wantsRecents = true;
    } else if (key == MetadataKeys::isScreenCapture && node.op != Op::like) {
        qint64 number = 0;
        if (const auto* n = std::get_if<qint64>(&value))
            number = *n;
        else if (text)
            number = text->toLongLong();
        else
            return node;
        node.kind = Node::Kind::screenshot;
        node.number = number;
        node.cost = 1;
    }
    return node;
}

bool CompiledPredicate::evaluate(const Node& node, const MetadataItem& item)
{
    switch (node.kind) {
    case Node::Kind::constant:
        return node.constant;
    case Node::Kind::all:
        // An AND without children is true, and the OR below without children is false.
        for (const Node& child : node.children)
            if (!evaluate(child, item))
                return false;
        return true;
    case Node::Kind::any:
        for (const Node& child : node.children)
            if (evaluate(child, item))
                return true;
        return false;
    case Node::Kind::negation:
        // A comparison that could not be compiled is constant false, so its negation matches every
        // item.
        return !evaluate(node.children.front(), item);
    case Node::Kind::name:
        return node.text.matchBytes(item.name.data(), item.name.size(), item.scratch);
    case Node::Kind::content: {
        const auto content = readPlainContent(item);
        // Folders, unreadable files and files over the limit have no content to compare: they
        // differ from any text, and fail `equal` and `like`.
        if (!content)
            return node.op == Op::notEqual;
        return node.text.matchBytes(content->data(), content->size(), item.scratch);
    }
    case Node::Kind::contentType: {
        const bool conforms = ContentTypes::conforms(item.isFolder ? QString() : item.extension(), item.isFolder, node.value);
        return node.op == Op::notEqual ? !conforms : conforms;
    }
    case Node::Kind::modified: {
        const auto& info = item.lstatInfo();
        // Without a status the comparison is false for every operator, `notEqual` included.
        if (!info)
            return false;
        // Nanoseconds are cut to whole milliseconds to match the compiled date: 5 s and 123456789
        // ns give 5123.
        const qint64 ms = qint64(info->st_mtim.tv_sec) * 1000 + info->st_mtim.tv_nsec / 1000000;
        return compareMetadataNumbers(node.op, ms, node.number);
    }
    case Node::Kind::lastUsed: {
        if (!item.context.recents)
            return false;
        // An item missing from the list has no date of last use, so here too even `notEqual` is
        // false.
        const auto found = item.context.recents->constFind(item.qPath());
        if (found == item.context.recents->constEnd())
            return false;
        return compareMetadataNumbers(node.op, found->toMSecsSinceEpoch(), node.number);
    }
    case Node::Kind::screenshot: {
        // The parent must itself be one of the screenshot folders; a file in a subfolder does not
        // count.
        const bool isShot = !item.isFolder && item.qName().startsWith(QLatin1String("Screenshot"))
                            && item.context.screenshotFolders.contains(Paths::parent(item.qPath()));
        // The test becomes 1 or 0, so `equal 1` and `notEqual 0` select the same items.
        return compareMetadataNumbers(node.op, isShot ? 1 : 0, node.number);
    }
    case Node::Kind::tags: {
        bool found = false;
        const QStringList names = item.context.tagNames ? item.context.tagNames(item.qPath()) : QStringList();
        for (const QString& tag : names)
            found = found || node.text.matchText(tag);
        // An item without tags, or a context without a tag source, satisfies `notEqual`.
        return node.op == Op::notEqual ? !found : found;
    }
    }
    return false;
}

} // namespace MetadataQuery
