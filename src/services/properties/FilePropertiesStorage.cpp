#include "services/properties/FileProperties.h"
#include "services/properties/PropertyValueJSON.h"

#include "platform/ExtendedAttributes.h"
#include "platform/FileSystem.h"
#include "platform/FileRewriter.h"
#include "services/notes/render/FrontMatter.h"
#include "services/preview/PreviewKind.h"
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
    return Error{QStringLiteral("The properties of “%1” couldn’t be saved. %2").arg(Paths::fileName(path), reason)};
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

FileProperties::Properties FileProperties::readFrontMatter(const QString& path)
{
    std::optional<QByteArray> head = FileSystem::readRegularHead(path, frontMatterReadLimit);
    if (!head || head->isEmpty())
        return {};
    if (head->size() == frontMatterReadLimit)
        head->truncate(withoutCutCharacter(*head));
    const std::optional<QString> text = strictUtf8KeepingBom(*head);
    if (!text)
        return {};
    const std::optional<QString> block = FrontMatter::block(*text);
    if (!block)
        return {};
    const std::optional<QList<FrontMatter::Property>> entries = FrontMatter::parse(*block);
    if (!entries)
        return {};
    Properties properties;
    for (const FrontMatter::Property& entry : *entries)
        properties.insert(entry.key, PropertyValue::fromYaml(entry));
    return properties;
}

FileProperties::Properties FileProperties::readStored(const QString& path)
{
    return isNote(path, isDirectoryFollowingLinks(path)) ? readFrontMatter(path) : readAttribute(path);
}

std::expected<void, Error> FileProperties::write(const QString& key, const std::optional<PropertyValue>& value,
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
        const std::optional<QString> yamlText = value ? std::optional<QString>(FrontMatter::yaml(*value)) : std::nullopt;
        const QString changed = FrontMatter::setting(key, yamlText, *old);
        if (changed == *old)
            return {};
        return FileRewriter::replaceContents(path, changed.toUtf8());
    }

    Properties properties = readAttribute(path);
    if (value)
        properties.insert(key, *value);
    else
        properties.remove(key);
    if (properties.isEmpty()) {
        (void)ExtendedAttributes::removeFollowingLinks(path, attributeName);
        return {};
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
        return std::unexpected(Error::fromErrno(code, QStringLiteral("The properties of “%1” couldn’t be saved. %2.")
                                                          .arg(Paths::fileName(path), QString::fromLocal8Bit(std::strerror(code)))));
    return {};
}
