#include "services/properties/FileProperties.h"
#include "services/properties/PropertyValueJSON.h"

#include "platform/files/ExtendedAttributes.h"
#include "platform/files/FileRewriter.h"
#include "platform/files/FileSystem.h"
#include "services/preview/PreviewKind.h"
#include "services/properties/FrontMatter.h"
#include "support/NameText.h"
#include "support/Paths.h"

#include <QJsonDocument>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Strict UTF-8, a byte-order mark kept as U+FEFF so the text writes back byte for byte.
std::optional<QString> strictUtf8KeepingBom(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The length of `bytes` without a multi-byte character cut off at its end.
qsizetype withoutCutCharacter(const QByteArray& bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= 4 && back <= size; ++back) {
        const auto byte = uchar(bytes.at(size - back));
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte
        const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

bool isDirectoryFollowingLinks(const QString& path)
{
    struct stat status {};
    return ::stat(Paths::encoded(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

Error propertiesError(const QString& path, const QString& reason)
{
    return Error{QStringLiteral("The properties of “%1” couldn’t be saved. %2").arg(NameText::singleLine(Paths::fileName(path)), reason)};
}

Error unreadableError(const QString& path)
{
    return Error{QStringLiteral("The properties of “%1” can’t be read, so the note was left as it is.").arg(NameText::singleLine(Paths::fileName(path)))};
}

Error changedError(const QString& path)
{
    return Error{QStringLiteral("“%1” has changed since this edit, so it was left as it is.").arg(NameText::singleLine(Paths::fileName(path)))};
}

Error attributeError(const QString& path, int code)
{
    return Error::fromErrno(code, QStringLiteral("The properties of “%1” couldn’t be saved. %2.")
                                      .arg(NameText::singleLine(Paths::fileName(path)), QString::fromLocal8Bit(std::strerror(code))));
}

} // namespace

bool FileProperties::isNote(const QString& path, bool isFolder)
{
    return !isFolder && PreviewKind::markdownExtensions().contains(Paths::extension(Paths::fileName(path)));
}

FileProperties::Properties FileProperties::readAttribute(const QString& path)
{
    const std::optional<QByteArray> bytes = ExtendedAttributes::readFollowingLinks(path, attributeName);
    if (!bytes)
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    Properties properties;
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        auto value = PropertyValueJSON::decode(it.value());
        if (!value)
            return {};
        properties.insert(it.key(), *value);
    }
    return properties;
}

std::optional<FileProperties::Properties> FileProperties::noteProperties(const QByteArray& head)
{
    QByteArray bytes = head;
    const bool complete = bytes.size() <= frontMatterReadLimit;
    if (!complete) {
        // Whole lines only: the last one may go on past the limit.
        bytes.truncate(frontMatterReadLimit);
        const qsizetype lineEnd = bytes.lastIndexOf('\n');
        bytes.truncate(lineEnd >= 0 ? lineEnd + 1 : withoutCutCharacter(bytes));
    }
    const std::optional<QString> text = strictUtf8KeepingBom(bytes);
    if (!text)
        return std::nullopt;
    // A note whose block the reader finds reads as it was written; only one
    // without may have a block that the writer alone would see.
    const std::optional<QString> block = FrontMatter::block(*text);
    if (!block)
        return FrontMatter::readsAsWritten(*text, complete) ? std::optional<Properties>(Properties()) : std::nullopt;
    const std::optional<QList<FrontMatter::Property>> entries = FrontMatter::parse(*block);
    if (!entries)
        return std::nullopt;
    Properties properties;
    for (const FrontMatter::Property& entry : *entries)
        properties.insert(entry.key, PropertyValue::fromYaml(entry));
    return properties;
}

std::optional<FileProperties::Properties> FileProperties::readNote(const QString& path)
{
    // One byte past the limit tells whether the note goes on.
    const std::optional<QByteArray> head = FileSystem::readRegularHead(path, frontMatterReadLimit + 1);
    if (!head)
        return Properties();
    return noteProperties(*head);
}

FileProperties::Properties FileProperties::readFrontMatter(const QString& path)
{
    return readNote(path).value_or(Properties());
}

FileProperties::Properties FileProperties::readStored(const QString& path)
{
    return readStoredIfReadable(path).value_or(Properties());
}

std::optional<FileProperties::Properties> FileProperties::readStoredIfReadable(const QString& path)
{
    return readStoredIfReadable(path, isDirectoryFollowingLinks(path));
}

std::optional<FileProperties::Properties> FileProperties::readStoredIfReadable(const QString& path, bool isFolder)
{
    return isNote(path, isFolder) ? readNote(path) : readAttribute(path);
}

std::expected<FileProperties::StoredChange, Error> FileProperties::write(const QString& key,
                                                                         const std::optional<PropertyValue>& value,
                                                                         const QString& path)
{
    if (isNote(path, isDirectoryFollowingLinks(path))) {
        // A key that would break the block, or not be found again, is refused.
        if (!FrontMatter::canHoldKey(key))
            return std::unexpected(propertiesError(
                path, QStringLiteral("A note’s front matter can’t hold a property named “%1”.").arg(key)));
        const std::expected<QByteArray, Error> bytes = FileRewriter::read(path);
        if (!bytes)
            return std::unexpected(bytes.error());
        const std::optional<QString> old = strictUtf8KeepingBom(*bytes);
        if (!old)
            return std::unexpected(propertiesError(path, QStringLiteral("The note isn’t UTF-8 text.")));
        // Front matter that doesn't read is never rewritten: what the window
        // shows of it is not what the note holds.
        std::optional<Properties> expected = noteProperties(bytes->left(frontMatterReadLimit + 1));
        if (!expected)
            return std::unexpected(unreadableError(path));
        const std::optional<QString> yamlText = value ? std::optional<QString>(FrontMatter::yaml(*value)) : std::nullopt;
        const QString changed = FrontMatter::setting(key, yamlText, *old);
        if (changed == *old)
            return StoredChange{path, true, *bytes, *bytes};
        const QByteArray written = changed.toUtf8();
        // The note must read back as the edit means it: the other keys as
        // they were, the key there or gone.
        const std::optional<Properties> readBack = noteProperties(written.left(frontMatterReadLimit + 1));
        if (value)
            expected->insert(key, *value);
        else
            expected->remove(key);
        const auto sameKeys = [&] {
            if (readBack->size() != expected->size())
                return false;
            for (auto it = expected->constBegin(); it != expected->constEnd(); ++it) {
                const auto found = readBack->constFind(it.key());
                if (found == readBack->constEnd() || (it.key() != key && *found != it.value()))
                    return false;
            }
            return true;
        };
        if (!readBack || !sameKeys())
            return std::unexpected(propertiesError(
                path, QStringLiteral("The note wouldn’t read back as written, so it was left as it is.")));
        if (const auto replaced = FileRewriter::replaceContents(path, written); !replaced)
            return std::unexpected(replaced.error());
        return StoredChange{path, true, *bytes, written};
    }

    StoredChange change{path, false, ExtendedAttributes::readFollowingLinks(path, attributeName), std::nullopt};
    Properties properties = readAttribute(path);
    if (value)
        properties.insert(key, *value);
    else
        properties.remove(key);
    if (properties.isEmpty()) {
        (void)ExtendedAttributes::removeFollowingLinks(path, attributeName);
        return change;
    }
    QJsonObject object;
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) {
        const std::expected<QJsonValue, Error> json = PropertyValueJSON::encode(it.value());
        if (!json)
            return std::unexpected(propertiesError(path, json.error().message));
        object.insert(it.key(), *json);
    }
    const QByteArray encoded = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (const int code = ExtendedAttributes::writeFollowingLinks(path, attributeName, encoded); code != 0)
        return std::unexpected(attributeError(path, code));
    change.after = encoded;
    return change;
}

std::expected<void, Error> FileProperties::restore(const StoredChange& change)
{
    if (!change.changes())
        return {};
    const QString& path = change.path;
    if (change.isNote) {
        const std::expected<QByteArray, Error> current = FileRewriter::read(path);
        if (!current)
            return std::unexpected(current.error());
        if (!change.after || *current != *change.after || !change.before)
            return std::unexpected(changedError(path));
        return FileRewriter::replaceContents(path, *change.before);
    }
    if (ExtendedAttributes::readFollowingLinks(path, attributeName) != change.after)
        return std::unexpected(changedError(path));
    if (!change.before) {
        const int code = ExtendedAttributes::removeFollowingLinks(path, attributeName);
        return code == 0 || code == ENODATA ? std::expected<void, Error>() : std::unexpected(attributeError(path, code));
    }
    if (const int code = ExtendedAttributes::writeFollowingLinks(path, attributeName, *change.before); code != 0)
        return std::unexpected(attributeError(path, code));
    return {};
}
