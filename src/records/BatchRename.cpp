#include "records/BatchRename.h"

#include "platform/files/FileSystem.h"
#include "platform/files/FolderEntries.h"
#include "support/Paths.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <sys/stat.h>

namespace {

// The extension is what follows the last dot of the name (empty without a
// dot); the stem is the rest before that dot. Hidden names get no special case.
struct RenameNameParts {
    QString stem;
    QString extension;

    explicit RenameNameParts(const QString& name)
    {
        const qsizetype dot = name.lastIndexOf(u'.');
        extension = dot < 0 ? QString() : name.mid(dot + 1);
        stem = extension.isEmpty() ? name : name.left(dot);
    }

    QString withExtension(const QString& newStem) const
    {
        return extension.isEmpty() ? newStem : newStem + u'.' + extension;
    }
};

// Whitespace removed from both ends: tabs and the space separators, not line breaks.
QString trimmedOfRenameSpaces(const QString& text)
{
    const auto isSpace = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text.at(begin)))
        ++begin;
    while (end > begin && isSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// Wide enough that a start near the end of the 64-bit range numbers on without wrapping.
__extension__ typedef __int128 RenameWideNumber;

// Decimal text of a number wider than 64 bits, so that a start near the end
// of the 64-bit range numbers on without wrapping.
QString decimalOfWide(RenameWideNumber value)
{
    if (value == 0)
        return QStringLiteral("0");
    const bool negative = value < 0;
    QString digits;
    while (value != 0) {
        const int digit = int(value % 10);
        digits.prepend(QChar(u'0' + (digit < 0 ? -digit : digit)));
        value /= 10;
    }
    if (negative)
        digits.prepend(u'-');
    return digits;
}

// A replacement template applied to one match: "$n" is capture group n (as
// many digits as still name a group), a backslash takes the next character
// literally, anything else stands for itself.
QString expandRenameTemplate(const QString& pattern, const QRegularExpressionMatch& match, int groupCount)
{
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'\\') {
            if (i + 1 < pattern.size())
                out += pattern.at(++i);
            continue;
        }
        if (c == u'$' && i + 1 < pattern.size() && pattern.at(i + 1).isDigit()) {
            qsizetype j = i + 1;
            int group = pattern.at(j).digitValue();
            ++j;
            while (j < pattern.size() && pattern.at(j).isDigit()) {
                const int longer = group * 10 + pattern.at(j).digitValue();
                if (longer > groupCount)
                    break;
                group = longer;
                ++j;
            }
            if (group <= groupCount)
                out += match.captured(group);
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

QString BatchRename::rawValue(Mode mode)
{
    switch (mode) {
    case Mode::replace:
        return QStringLiteral("Replace Text");
    case Mode::add:
        return QStringLiteral("Add Text");
    case Mode::number:
        return QStringLiteral("Number");
    }
    return {};
}

std::optional<BatchRename::Mode> BatchRename::modeFromRawValue(const QString& rawValue)
{
    for (Mode mode : allModes())
        if (BatchRename::rawValue(mode) == rawValue)
            return mode;
    return std::nullopt;
}

const QList<BatchRename::Mode>& BatchRename::allModes()
{
    static const QList<Mode> modes{Mode::replace, Mode::add, Mode::number};
    return modes;
}

QString BatchRename::newName(const QString& currentName, qsizetype index, qsizetype count) const
{
    return newName(currentName, index, count, nullptr);
}

QString BatchRename::newName(const QString& currentName, qsizetype index, qsizetype count,
                             const QRegularExpression* compiled) const
{
    switch (mode) {
    case Mode::replace: {
        if (find.isEmpty())
            return currentName;
        if (!usesRegex) {
            QString name = currentName;
            return name.replace(find, replacement, ignoresCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
        }
        const QRegularExpression own = compiled ? QRegularExpression()
                                                : QRegularExpression(find, ignoresCase ? QRegularExpression::CaseInsensitiveOption
                                                                                       : QRegularExpression::NoPatternOption);
        const QRegularExpression& expression = compiled ? *compiled : own;
        if (!expression.isValid())
            return currentName;
        const int groups = expression.captureCount();
        QString name;
        qsizetype copied = 0;
        auto matches = expression.globalMatch(currentName);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            name += QStringView(currentName).mid(copied, match.capturedStart() - copied);
            name += expandRenameTemplate(replacement, match, groups);
            copied = match.capturedEnd();
        }
        name += QStringView(currentName).mid(copied);
        return name;
    }
    case Mode::add: {
        const RenameNameParts parts(currentName);
        return parts.withExtension(addsAtEnd ? parts.stem + text : text + parts.stem);
    }
    case Mode::number: {
        const RenameNameParts parts(currentName);
        const RenameWideNumber last = RenameWideNumber(startAt) + std::max<qsizetype>(0, count - 1);
        const qsizetype width = std::max<qsizetype>(2, decimalOfWide(last).size());
        QString number = decimalOfWide(RenameWideNumber(startAt) + index);
        if (number.size() < width)
            number.prepend(QString(width - number.size(), u'0'));
        QString base = trimmedOfRenameSpaces(baseName);
        if (base.isEmpty())
            base = parts.stem;
        return parts.withExtension(base + u' ' + number);
    }
    }
    return currentName;
}

bool BatchRename::changes(const QString& currentName, const QString& newName)
{
    if (currentName == newName)
        return false;
    return currentName.normalized(QString::NormalizationForm_C) != newName.normalized(QString::NormalizationForm_C);
}

QString BatchRename::target(const QString& url, const QString& newName)
{
    // The folder's part of `url` and the new name, made in one allocation.
    const qsizetype slash = url.lastIndexOf(u'/');
    const QStringView folder = slash <= 0 ? QStringView(u"/") : QStringView(url).left(slash);
    QString path;
    path.reserve(folder.size() + 1 + newName.size());
    path.append(folder);
    if (!folder.endsWith(u'/'))
        path.append(u'/');
    path.append(newName);
    return path;
}

namespace {

// Whether two paths name one item (one device and inode; links not followed).
bool isSameItem(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    return ::lstat(Paths::encoded(a).constData(), &first) == 0 && ::lstat(Paths::encoded(b).constData(), &second) == 0
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The disk's answer to "is this name taken?" for a whole batch. A folder
// asked about many times is read once instead of asked name by name; a
// name found in it only up to case or composition is still asked for, as a
// file system that ignores case or composition would take it.
class RenameNameTest {
public:
    // Folders asked about fewer times than this are asked name by name.
    static constexpr int readFrom = 48;

    explicit RenameNameTest(const QHash<QString, int>& questionsPerFolder) : m_questions(questionsPerFolder) {}

    bool exists(const QString& folder, const QString& name, const QString& path)
    {
        if (const Listing* listing = listingOf(folder)) {
            const QByteArray bytes = Paths::encoded(name);
            if (listing->exact.contains(bytes))
                return true;
            if (!listing->loose.contains(looseName(name)))
                return false;
        }
        return FileSystem::exists(path);
    }

private:
    struct Listing {
        QSet<QByteArray> exact;
        QSet<QString> loose;
    };

    static QString looseName(const QString& name) { return name.normalized(QString::NormalizationForm_C).toCaseFolded(); }

    const Listing* listingOf(const QString& folder)
    {
        const int questions = m_questions.value(folder);
        if (questions < readFrom)
            return nullptr;
        auto known = m_listings.find(folder);
        if (known == m_listings.end()) {
            std::optional<Listing> listing = read(folder, questions);
            known = m_listings.insert(folder, std::move(listing));
        }
        return known->has_value() ? &**known : nullptr;
    }

    // None when the folder can't be read, or holds so many more names than
    // there are questions that asking name by name is quicker.
    static std::optional<Listing> read(const QString& folder, int questions)
    {
        const qsizetype limit = qsizetype(questions) * 16 + 4096;
        FolderEntries reader(Paths::encoded(folder).constData(), 0, FolderEntries::Types::asListed);
        if (!reader.isOpen())
            return std::nullopt;
        Listing listing;
        listing.exact.reserve(questions);
        listing.loose.reserve(questions);
        while (const FolderEntries::Entry* entry = reader.next()) {
            if (listing.exact.size() >= limit)
                return std::nullopt;
            const QByteArray bytes(entry->name.data(), qsizetype(entry->name.size()));
            listing.exact.insert(bytes);
            listing.loose.insert(looseName(Paths::decoded(entry->name)));
        }
        if (reader.error() != 0)
            return std::nullopt;
        return listing;
    }

    const QHash<QString, int>& m_questions;
    QHash<QString, std::optional<Listing>> m_listings;
};

} // namespace

QList<BatchRename::Entry> BatchRename::plan(const QList<QString>& urls, const ExistsTest& exists) const
{
    // The pattern is compiled once for the whole batch.
    std::optional<QRegularExpression> expression;
    if (mode == Mode::replace && usesRegex && !find.isEmpty()) {
        expression.emplace(find, ignoresCase ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption);
        expression->optimize();
    }

    const qsizetype count = urls.size();
    QList<Entry> entries;
    entries.reserve(count);
    QList<qsizetype> slashes(count);
    // Each path with the position of its first item in the batch.
    QHash<QString, qsizetype> oldPaths;
    oldPaths.reserve(count);
    QList<bool> changing(count, false);
    QList<QString> keys(count);
    QHash<QString, int> counts;
    counts.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const QString& url = urls[i];
        slashes[i] = url.lastIndexOf(u'/');
        const QString current = url.mid(slashes[i] + 1);
        entries.append(Entry{url, newName(current, i, count, expression ? &*expression : nullptr), std::nullopt});
        oldPaths.insert(url, oldPaths.value(url, i));
        changing[i] = changes(current, entries[i].newName);
        if (!changing[i])
            continue;
        keys[i] = target(url, entries[i].newName);
        ++counts[keys[i]];
    }

    // The entries whose new name is asked of the disk, and their folders
    // (one string per run of entries in one folder).
    QList<qsizetype> outside;
    QList<QString> folders(count);
    QHash<QString, int> questionsPerFolder;
    QString lastFolder;
    for (qsizetype i = 0; i < count; ++i) {
        if (!changing[i])
            continue;
        Entry& entry = entries[i];
        const QString trimmed = trimmedOfRenameSpaces(entry.newName);
        if (trimmed.isEmpty() || trimmed == u"." || trimmed == u"..") {
            entry.problem = QStringLiteral("Needs a name");
        } else if (trimmed.contains(u'/')) {
            entry.problem = QStringLiteral("Can't contain “/”");
        } else if (counts.value(keys[i]) > 1) {
            entry.problem = QStringLiteral("Same name as another");
        } else if (!oldPaths.contains(keys[i])) {
            outside.append(i);
            if (!exists) {
                const QStringView folder = slashes[i] <= 0 ? QStringView(u"/") : QStringView(urls[i]).left(slashes[i]);
                if (folder != lastFolder)
                    lastFolder = folder.toString();
                folders[i] = lastFolder;
                ++questionsPerFolder[lastFolder];
            }
        } else {
            // The name belongs to an item of the batch: fine when that item
            // is renamed too.
            const qsizetype at = oldPaths.value(keys[i]);
            if (!changing[at])
                entry.problem = QStringLiteral("Same name as another");
        }
    }

    RenameNameTest disk(questionsPerFolder);
    for (const qsizetype i : std::as_const(outside)) {
        Entry& entry = entries[i];
        const QString& path = keys[i];
        if (exists) {
            if (exists(path))
                entry.problem = QStringLiteral("Already exists");
            continue;
        }
        // On a file system that ignores case, a new name differing only
        // in case finds the item itself, which is no clash.
        const QString current = entry.url.mid(slashes[i] + 1);
        if (disk.exists(folders[i], entry.newName, path)
            && !(entry.newName.compare(current, Qt::CaseInsensitive) == 0 && isSameItem(path, entry.url)))
            entry.problem = QStringLiteral("Already exists");
    }
    return entries;
}
