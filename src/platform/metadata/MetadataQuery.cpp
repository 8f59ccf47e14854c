#include "platform/MetadataQuery.h"

#include "platform/ContentTypes.h"
#include "platform/RecentFiles.h"
#include "platform/Screenshots.h"
#include "support/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QThread>
#include <QStorageInfo>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace MetadataQuery {

namespace {

using Op = MetadataPredicate::Operator;

// ---------------------------------------------------------------------------
// Text comparison with the LIKE rules: "*" any run of characters, "?" any one
// character, everything else literal; [c] folds case, [d] drops diacritics.

QString fold(const QString& text, int options)
{
    QString result;
    if (options & MetadataPredicate::diacriticInsensitive) {
        const QString decomposed = text.normalized(QString::NormalizationForm_D);
        result.reserve(decomposed.size());
        for (QChar c : decomposed)
            if (c.category() != QChar::Mark_NonSpacing)
                result.append(c);
    } else {
        result = text.normalized(QString::NormalizationForm_C);
    }
    if (options & MetadataPredicate::caseInsensitive)
        result = result.toCaseFolded();
    return result;
}

template <typename Char>
bool wildcardMatch(const Char* pattern, size_t patternLength, const Char* text, size_t textLength)
{
    size_t p = 0, t = 0;
    size_t starP = size_t(-1), starT = 0;
    while (t < textLength) {
        if (p < patternLength && pattern[p] == Char('*')) {
            starP = p++;
            starT = t;
        } else if (p < patternLength && (pattern[p] == Char('?') || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (starP != size_t(-1)) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < patternLength && pattern[p] == Char('*'))
        ++p;
    return p == patternLength;
}

bool isAscii(const char* bytes, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    return true;
}

void lowerAscii(char* bytes, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (bytes[i] >= 'A' && bytes[i] <= 'Z')
            bytes[i] = char(bytes[i] + ('a' - 'A'));
}

class TextPattern {
public:
    TextPattern() = default;
    TextPattern(Op op, const QString& value, int options)
        : m_op(op), m_options(options), m_folded(fold(value, options))
    {
        if (m_op == Op::like) {
            m_matchAll = !m_folded.isEmpty() && std::all_of(m_folded.begin(), m_folded.end(), [](QChar c) { return c == u'*'; });
            if (m_folded.size() >= 2 && m_folded.startsWith(u'*') && m_folded.endsWith(u'*')) {
                const QString inner = m_folded.mid(1, m_folded.size() - 2);
                if (!inner.contains(u'*') && !inner.contains(u'?')) {
                    m_containsOnly = true;
                    m_literal = inner;
                }
            }
        }
        const QByteArray utf8 = m_folded.toUtf8();
        m_asciiPattern = isAscii(utf8.constData(), size_t(utf8.size()));
        if (m_asciiPattern)
            m_ascii.assign(utf8.constData(), size_t(utf8.size()));
        if (m_containsOnly)
            m_asciiLiteral = m_literal.toStdString();
    }

    bool isLike() const { return m_op == Op::like; }

    // `text` as found on disk (UTF-8 bytes); `scratch` is reused between calls.
    bool matchBytes(const char* bytes, size_t length, std::string& scratch) const
    {
        if (m_matchAll)
            return true;
        if (isAscii(bytes, length)) {
            if (!m_asciiPattern)
                return applyNegation(false);
            const char* subject = bytes;
            if (m_options & MetadataPredicate::caseInsensitive) {
                scratch.assign(bytes, length);
                lowerAscii(scratch.data(), length);
                subject = scratch.data();
            }
            return applyNegation(matchAsciiFolded(subject, length));
        }
        return matchText(QString::fromUtf8(bytes, qsizetype(length)));
    }

    bool matchText(const QString& text) const
    {
        if (m_matchAll)
            return true;
        const QString folded = fold(text, m_options);
        bool matched = false;
        if (m_op == Op::like)
            matched = m_containsOnly ? folded.contains(m_literal)
                                     : wildcardMatch(m_folded.constData(), size_t(m_folded.size()), folded.constData(), size_t(folded.size()));
        else
            matched = folded == m_folded;
        return applyNegation(matched);
    }

private:
    bool applyNegation(bool matched) const { return m_op == Op::notEqual ? !matched : matched; }

    bool matchAsciiFolded(const char* subject, size_t length) const
    {
        if (m_op == Op::like) {
            if (m_containsOnly)
                return std::string_view(subject, length).find(m_asciiLiteral) != std::string_view::npos;
            return wildcardMatch(m_ascii.data(), m_ascii.size(), subject, length);
        }
        return std::string_view(subject, length) == m_ascii;
    }

    Op m_op = Op::equal;
    int m_options = 0;
    QString m_folded;
    bool m_matchAll = false;
    bool m_containsOnly = false;
    QString m_literal;
    bool m_asciiPattern = false;
    std::string m_ascii;
    std::string m_asciiLiteral;
};

bool compareNumbers(Op op, qint64 left, qint64 right)
{
    switch (op) {
    case Op::equal: return left == right;
    case Op::notEqual: return left != right;
    case Op::less: return left < right;
    case Op::lessOrEqual: return left <= right;
    case Op::greater: return left > right;
    case Op::greaterOrEqual: return left >= right;
    case Op::like: return false;
    }
    return false;
}

// ---------------------------------------------------------------------------
// One item under evaluation; attributes are read when first asked for.

struct QueryContext {
    std::optional<QHash<QString, QDateTime>> recents; // loaded when the predicate asks for it
    QSet<QString> screenshotFolders;
    std::function<QStringList(const QString&)> tagNames;
};

struct Item {
    const std::string& folder; // the folder's path ("/" or without trailing slash)
    int folderFd;              // descriptor of the folder, or -1
    std::string_view name;
    bool isFolder;
    const QueryContext& context;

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

    const QString& qPath() const
    {
        if (!pathText)
            pathText = QFile::decodeName(QByteArray::fromStdString(path()));
        return *pathText;
    }

    const QString& qName() const
    {
        if (!nameText)
            nameText = QFile::decodeName(QByteArray(name.data(), qsizetype(name.size())));
        return *nameText;
    }

    QString extension() const { return Paths::extension(qName()); }

    const std::optional<struct stat>& lstatInfo() const
    {
        if (!linkStat) {
            struct stat info {};
            const std::string own(name);
            const int result = folderFd >= 0 ? ::fstatat(folderFd, own.c_str(), &info, AT_SYMLINK_NOFOLLOW)
                                             : ::lstat(path().c_str(), &info);
            linkStat = result == 0 ? std::optional<struct stat>(info) : std::nullopt;
        }
        return *linkStat;
    }
};

// ---------------------------------------------------------------------------
// The predicate prepared for evaluation.

struct Node {
    enum class Kind { constant, name, content, contentType, modified, lastUsed, screenshot, tags, all, any, negation };
    Kind kind = Kind::constant;
    bool constant = false;
    TextPattern text;
    Op op = Op::equal;
    QString value;
    qint64 number = 0;
    std::vector<Node> children;
    int cost = 0;
};

qint64 millisecondsOf(const MetadataPredicate::Value& value, bool& ok)
{
    ok = true;
    if (const auto* date = std::get_if<QDateTime>(&value))
        return date->toMSecsSinceEpoch();
    ok = false;
    return 0;
}

Node compile(const MetadataPredicate& predicate, bool& wantsRecents)
{
    Node node;
    using Type = MetadataPredicate::Type;
    if (predicate.type() != Type::comparison) {
        node.kind = predicate.type() == Type::andPredicate ? Node::Kind::all
                    : predicate.type() == Type::orPredicate ? Node::Kind::any
                                                            : Node::Kind::negation;
        for (const auto& sub : predicate.subpredicates()) {
            node.children.push_back(compile(sub, wantsRecents));
            node.cost = std::max(node.cost, node.children.back().cost);
        }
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
        node.text = TextPattern(node.op == Op::notEqual ? Op::equal : node.op, *text, predicate.options());
        node.cost = 5;
    } else if ((key == MetadataKeys::contentChangeDate || key == MetadataKeys::lastUsedDate) && node.op != Op::like) {
        bool ok = false;
        node.number = millisecondsOf(value, ok);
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

bool isPlainTextFile(const Item& item)
{
    return ContentTypes::isPlainText(item.extension());
}

// Reads a regular file's content when it is plain text under the size limit.
std::optional<std::string> readContent(const Item& item)
{
    if (item.isFolder || !isPlainTextFile(item))
        return std::nullopt;
    const std::string own(item.name);
    const int fd = item.folderFd >= 0 ? ::openat(item.folderFd, own.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)
                                      : ::open(item.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::optional<std::string> content;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= textContentLimit) {
        std::string bytes(size_t(info.st_size), '\0');
        size_t filled = 0;
        while (filled < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
            if (got <= 0)
                break;
            filled += size_t(got);
        }
        bytes.resize(filled);
        if (bytes.find('\0') == std::string::npos)
            content = std::move(bytes);
    }
    ::close(fd);
    return content;
}

bool evaluate(const Node& node, const Item& item)
{
    switch (node.kind) {
    case Node::Kind::constant:
        return node.constant;
    case Node::Kind::all:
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
        return !evaluate(node.children.front(), item);
    case Node::Kind::name:
        return node.text.matchBytes(item.name.data(), item.name.size(), item.scratch);
    case Node::Kind::content: {
        const auto content = readContent(item);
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
        if (!info)
            return false;
        const qint64 ms = qint64(info->st_mtim.tv_sec) * 1000 + info->st_mtim.tv_nsec / 1000000;
        return compareNumbers(node.op, ms, node.number);
    }
    case Node::Kind::lastUsed: {
        if (!item.context.recents)
            return false;
        const auto found = item.context.recents->constFind(item.qPath());
        if (found == item.context.recents->constEnd())
            return false;
        return compareNumbers(node.op, found->toMSecsSinceEpoch(), node.number);
    }
    case Node::Kind::screenshot: {
        const bool isShot = !item.isFolder && item.qName().startsWith(QLatin1String("Screenshot"))
                            && item.context.screenshotFolders.contains(Paths::parent(item.qPath()));
        return compareNumbers(node.op, isShot ? 1 : 0, node.number);
    }
    case Node::Kind::tags: {
        bool found = false;
        const QStringList names = item.context.tagNames ? item.context.tagNames(item.qPath()) : QStringList();
        for (const QString& tag : names)
            found = found || node.text.matchText(tag);
        return node.op == Op::notEqual ? !found : found;
    }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Exclusions.

bool nameExcluded(std::string_view name, const Exclusions& exclusions, const std::vector<std::string>& lowerNames)
{
    if (exclusions.hiddenNames && !name.empty() && name.front() == '.')
        return true;
    for (const std::string& excluded : lowerNames) {
        if (excluded.size() != name.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i) {
            char c = name[i];
            if (c >= 'A' && c <= 'Z')
                c = char(c + ('a' - 'A'));
            same = c == excluded[i];
        }
        if (same)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// The results of a query.

struct Found {
    std::string path;
    int depth = 0;
};

QStringList ordered(std::vector<Found> found, const Request& request, const QueryContext& context)
{
    QStringList paths;
    if (!request.sort) {
        std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
            return a.depth != b.depth ? a.depth < b.depth : a.path < b.path;
        });
        for (const Found& item : found)
            paths << QFile::decodeName(QByteArray::fromStdString(item.path));
    } else {
        struct Keyed {
            QString path;
            qint64 number = 0;
            QString text;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(found.size());
        for (const Found& item : found) {
            Keyed entry{QFile::decodeName(QByteArray::fromStdString(item.path)), 0, {}};
            if (request.sort->key == MetadataKeys::lastUsedDate) {
                entry.number = context.recents ? context.recents->value(entry.path).toMSecsSinceEpoch() : 0;
            } else if (request.sort->key == MetadataKeys::contentChangeDate) {
                struct stat info {};
                if (::lstat(item.path.c_str(), &info) == 0)
                    entry.number = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
            } else {
                entry.text = Paths::fileName(entry.path);
            }
            keyed.push_back(std::move(entry));
        }
        std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.path < b.path; });
        const bool ascending = request.sort->ascending;
        std::stable_sort(keyed.begin(), keyed.end(), [ascending](const Keyed& a, const Keyed& b) {
            if (a.number != b.number)
                return ascending ? a.number < b.number : a.number > b.number;
            const int order = a.text.compare(b.text);
            return ascending ? order < 0 : order > 0;
        });
        for (Keyed& entry : keyed)
            paths << std::move(entry.path);
    }
    if (request.limit >= 0 && paths.size() > request.limit)
        paths.resize(request.limit);
    return paths;
}

// The query threads. At exit, running walks stop instead of being waited for.
struct QueryPool {
    QThreadPool pool;
    std::atomic<bool> closing = false;

    QueryPool() { pool.setMaxThreadCount(std::max(4, QThread::idealThreadCount())); }
    ~QueryPool()
    {
        closing = true;
        pool.waitForDone();
    }
};

QueryPool& queryPool()
{
    static QueryPool pool;
    return pool;
}

// ---------------------------------------------------------------------------
// One running query, shared by its workers.

struct FolderKey {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderKey&) const = default;
};

struct FolderKeyHash {
    size_t operator()(const FolderKey& key) const { return std::hash<quint64>()(quint64(key.device) * 1000003u ^ quint64(key.inode)); }
};

struct Delivery {
    std::atomic<bool> delivered = false;
    QPromise<QStringList> promise;

    void deliver(QStringList result)
    {
        if (delivered.exchange(true))
            return;
        promise.addResult(std::move(result));
        promise.finish();
    }
};

struct Query {
    explicit Query(Request given) : request(std::move(given)) {}

    Request request;
    CancelFlag cancel;
    std::shared_ptr<Delivery> delivery;
    QueryContext context;
    Node root;
    std::vector<std::string> excludedNames;
    std::vector<std::string> excludedPrefixes;
    bool stopsAtLimit = false;

    std::mutex mutex;
    std::condition_variable wake;
    struct Task {
        std::string path;
        int depth;
    };
    std::deque<Task> queue;
    qsizetype pending = 0;          // folders queued or being read
    std::atomic<int> matchCount = 0;
    std::atomic<bool> limitReached = false;
    int activeWorkers = 0;
    std::vector<Found> found;

    std::mutex visitedMutex;
    std::unordered_set<FolderKey, FolderKeyHash> visited;

    bool stopped() const
    {
        return cancel.isCancelled() || limitReached.load(std::memory_order_relaxed) || queryPool().closing.load(std::memory_order_relaxed);
    }

    void noteMatch()
    {
        if (stopsAtLimit && matchCount.fetch_add(1) + 1 >= request.limit) {
            limitReached = true;
            std::lock_guard lock(mutex);
            wake.notify_all();
        }
    }

    bool firstVisit(int fd)
    {
        struct stat info {};
        if (::fstat(fd, &info) != 0)
            return false;
        std::lock_guard lock(visitedMutex);
        return visited.insert({info.st_dev, info.st_ino}).second;
    }

    bool prefixExcluded(const std::string& folderPath) const
    {
        if (excludedPrefixes.empty())
            return false;
        const std::string withSlash = folderPath + '/';
        for (const std::string& prefix : excludedPrefixes)
            if (withSlash.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }

    void readFolder(const Task& task, std::vector<Found>& results, std::vector<Task>& subfolders, std::vector<char>& buffer)
    {
        const int fd = ::open(task.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            return;
        if (!firstVisit(fd)) {
            ::close(fd);
            return;
        }
        while (!stopped()) {
            const ssize_t length = ::getdents64(fd, buffer.data(), buffer.size());
            if (length <= 0)
                break;
            for (ssize_t offset = 0; offset < length;) {
                const auto* record = reinterpret_cast<const dirent64*>(buffer.data() + offset);
                offset += record->d_reclen;
                const char* rawName = record->d_name;
                if (rawName[0] == '.' && (rawName[1] == 0 || (rawName[1] == '.' && rawName[2] == 0)))
                    continue;
                const std::string_view name(rawName);
                if (nameExcluded(name, request.exclusions, excludedNames))
                    continue;
                unsigned char type = record->d_type;
                if (type == DT_UNKNOWN) {
                    struct stat info {};
                    if (::fstatat(fd, rawName, &info, AT_SYMLINK_NOFOLLOW) != 0)
                        continue; // vanished
                    type = S_ISDIR(info.st_mode) ? DT_DIR : DT_REG;
                }
                const bool isFolder = type == DT_DIR;
                Item item{task.path, fd, name, isFolder, context, {}, {}, {}, {}};
                if (evaluate(root, item)) {
                    results.push_back({item.path(), task.depth + 1});
                    noteMatch();
                }
                if (isFolder) {
                    std::string childPath = item.path();
                    if (!prefixExcluded(childPath))
                        subfolders.push_back({std::move(childPath), task.depth + 1});
                }
            }
        }
        ::close(fd);
    }

    void work()
    {
        std::vector<Found> results;
        std::vector<Task> subfolders;
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            Task task;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return !queue.empty() || pending == 0 || stopped(); });
                if (stopped() || queue.empty())
                    break;
                task = std::move(queue.front());
                queue.pop_front();
            }
            subfolders.clear();
            readFolder(task, results, subfolders, buffer);
            {
                std::lock_guard lock(mutex);
                for (Task& folder : subfolders)
                    queue.push_back(std::move(folder));
                pending += qsizetype(subfolders.size()) - 1;
                if (pending == 0 || !subfolders.empty() || stopped())
                    wake.notify_all();
            }
        }
        std::lock_guard lock(mutex);
        std::move(results.begin(), results.end(), std::back_inserter(found));
        if (--activeWorkers == 0)
            finish();
    }

    // Called once, by the last worker, with the mutex held.
    void finish()
    {
        if (cancel.isCancelled()) {
            delivery->deliver({});
            return;
        }
        delivery->deliver(ordered(std::move(found), request, context));
    }

    // Evaluates a ready list of candidates instead of walking.
    void evaluateCandidates(const QStringList& candidates, const QStringList& scopes, bool anywhere)
    {
        std::vector<Found> results;
        for (const QString& candidate : candidates) {
            if (stopped())
                break;
            const QString path = Paths::normalized(candidate);
            if (isExcluded(path, request.exclusions))
                continue;
            if (!anywhere && std::none_of(scopes.begin(), scopes.end(), [&](const QString& scope) {
                    return path != scope && Paths::isWithin(path, scope);
                }))
                continue;
            struct stat info {};
            const QByteArray encoded = QFile::encodeName(path);
            if (::lstat(encoded.constData(), &info) != 0)
                continue; // vanished
            const std::string folder = QFile::encodeName(Paths::parent(path)).toStdString();
            const QByteArray ownName = QFile::encodeName(Paths::fileName(path));
            Item item{folder, -1, std::string_view(ownName.constData(), size_t(ownName.size())), S_ISDIR(info.st_mode), context, {}, {}, {}, {}};
            item.pathText = path;
            if (evaluate(root, item)) {
                results.push_back({encoded.toStdString(), int(path.count(u'/'))});
                noteMatch();
            }
        }
        std::lock_guard lock(mutex);
        found = std::move(results);
        finish();
    }
};

int workerCount()
{
    return std::clamp(QThread::idealThreadCount(), 1, 16);
}

// The source a predicate draws its candidates from, when it names one.
enum class Source { walk, recents, screenshots };

Source sourceOf(const MetadataPredicate& predicate)
{
    const auto comparisonSource = [](const MetadataPredicate& p) {
        if (p.type() != MetadataPredicate::Type::comparison)
            return Source::walk;
        if (p.key() == MetadataKeys::lastUsedDate
            && (p.op() == Op::greaterOrEqual || p.op() == Op::greater || p.op() == Op::equal))
            return Source::recents;
        if (p.key() == MetadataKeys::isScreenCapture && p.op() == Op::equal) {
            const auto* number = std::get_if<qint64>(&p.value());
            if (number && *number == 1)
                return Source::screenshots;
        }
        return Source::walk;
    };
    if (predicate.type() == MetadataPredicate::Type::andPredicate) {
        for (const auto& sub : predicate.subpredicates())
            if (const Source source = comparisonSource(sub); source != Source::walk)
                return source;
        return Source::walk;
    }
    return comparisonSource(predicate);
}

// Scope folders: links resolved, normalised, nested ones dropped.
QStringList resolvedScopes(const QStringList& folders)
{
    QStringList resolved;
    for (const QString& folder : folders) {
        const QString real = QFileInfo(folder).canonicalFilePath();
        resolved << Paths::normalized(real.isEmpty() ? folder : real);
    }
    std::sort(resolved.begin(), resolved.end(), [](const QString& a, const QString& b) { return a.size() < b.size(); });
    QStringList outer;
    for (const QString& scope : resolved)
        if (std::none_of(outer.begin(), outer.end(), [&](const QString& o) { return Paths::isWithin(scope, o); }))
            outer << scope;
    return outer;
}

} // namespace

namespace {

std::mutex& overrideMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<QStringList>& scopesOverride()
{
    static std::optional<QStringList> scopes;
    return scopes;
}

} // namespace

void setLocalComputerScopes(std::optional<QStringList> scopes)
{
    std::lock_guard lock(overrideMutex());
    scopesOverride() = std::move(scopes);
}

QStringList localComputerScopes()
{
    {
        std::lock_guard lock(overrideMutex());
        if (scopesOverride())
            return resolvedScopes(*scopesOverride());
    }
    QStringList scopes{Paths::normalized(QDir::homePath())};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = Paths::normalized(volume.rootPath());
        if (!volume.isValid() || !volume.isReady())
            continue;
        if (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/")))
            scopes << root;
    }
    return resolvedScopes(scopes);
}

bool isExcluded(const QString& path, const Exclusions& exclusions)
{
    for (const QString& prefix : exclusions.prefixes)
        if (path.startsWith(prefix))
            return true;
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (exclusions.hiddenNames && part.startsWith(u'.'))
            return true;
        if (!exclusions.names.isEmpty() && exclusions.names.contains(part.toLower()))
            return true;
    }
    return false;
}

QFuture<QStringList> start(Request request, CancelFlag cancel)
{
    auto delivery = std::make_shared<Delivery>();
    delivery->promise.start();
    QFuture<QStringList> future = delivery->promise.future();
    if (cancel.isCancelled() || request.limit == 0) {
        delivery->deliver({});
        return future;
    }

    auto query = std::make_shared<Query>(std::move(request));
    query->cancel = cancel;
    query->delivery = delivery;
    bool wantsRecents = false;
    query->root = compile(query->request.predicate, wantsRecents);
    query->stopsAtLimit = query->request.limit > 0 && !query->request.sort;
    for (const QString& name : query->request.exclusions.names)
        query->excludedNames.push_back(QFile::encodeName(name.toLower()).toStdString());
    for (const QString& prefix : query->request.exclusions.prefixes)
        query->excludedPrefixes.push_back(QFile::encodeName(prefix).toStdString());

    // A cancel finishes the future at once and wakes the workers, which then stop.
    std::weak_ptr<Query> weakQuery = query;
    cancel.onCancel([delivery, weakQuery] {
        delivery->deliver({});
        if (auto running = weakQuery.lock()) {
            std::lock_guard lock(running->mutex);
            running->wake.notify_all();
        }
    });

    const Source source = sourceOf(query->request.predicate);
    queryPool().pool.start([query, source, wantsRecents] {
        if (wantsRecents || source == Source::recents || (query->request.sort && query->request.sort->key == MetadataKeys::lastUsedDate))
            query->context.recents = RecentFiles::read();
        query->context.tagNames = query->request.tagNames;
        const QStringList screenshotFolders = Screenshots::folders();
        query->context.screenshotFolders = QSet<QString>(screenshotFolders.begin(), screenshotFolders.end());

        const bool anywhere = !query->request.scopes.has_value();
        const QStringList scopes = anywhere ? QStringList() : resolvedScopes(*query->request.scopes);
        if (source != Source::walk) {
            const QStringList candidates = source == Source::recents ? query->context.recents->keys() : Screenshots::all();
            query->evaluateCandidates(candidates, scopes, anywhere);
            return;
        }
        const QStringList roots = anywhere ? localComputerScopes() : scopes;
        {
            std::lock_guard lock(query->mutex);
            for (const QString& root : roots) {
                if (isExcluded(root, query->request.exclusions))
                    continue;
                query->queue.push_back({QFile::encodeName(root).toStdString(), int(root == QLatin1String("/") ? 0 : root.count(u'/'))});
                ++query->pending;
            }
            query->activeWorkers = workerCount();
        }
        for (int i = 1; i < workerCount(); ++i)
            queryPool().pool.start([query] { query->work(); });
        query->work();
    });
    return future;
}

QStringList run(Request request, CancelFlag cancel)
{
    QFuture<QStringList> future = start(std::move(request), cancel);
    future.waitForFinished();
    return future.resultCount() > 0 ? future.result() : QStringList();
}

} // namespace MetadataQuery
