#include "support/JsonFile.h"

#include "support/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSaveFile>

namespace JsonFile {

std::expected<QJsonDocument, ReadError> read(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return std::unexpected(ReadError{ReadFailure::missing, QStringLiteral("The file doesn’t exist.")});
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(ReadError{ReadFailure::unreadable, file.errorString()});
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return std::unexpected(ReadError{ReadFailure::malformed, parseError.errorString()});
    return document;
}

std::optional<QString> setAside(const QString& path)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".corrupt-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".corrupt-") + stamp + u'-' + QString::number(n);
    if (!QFile::rename(path, target))
        return std::nullopt;
    return target;
}

std::optional<QJsonDocument> readSettingAside(const QString& path)
{
    auto result = read(path);
    if (result)
        return *result;
    if (result.error().failure != ReadFailure::missing)
        setAside(path);
    return std::nullopt;
}

std::expected<void, Error> write(const QString& path, const QJsonDocument& document, QJsonDocument::JsonFormat format)
{
    QDir().mkpath(Paths::parent(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(Error{file.errorString()});
    file.write(document.toJson(format));
    if (!file.commit())
        return std::unexpected(Error{file.errorString()});
    return {};
}

std::optional<QStringList> strings(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue& entry : value.toArray()) {
        if (!entry.isString())
            return std::nullopt;
        list.append(entry.toString());
    }
    return list;
}

} // namespace JsonFile
