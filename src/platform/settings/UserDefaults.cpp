#include "platform/settings/UserDefaults.h"

#include "platform/settings/AppPaths.h"
#include "support/JsonFile.h"
#include "support/Paths.h"

namespace {
const QString dataMarker = QStringLiteral("$data");
}

UserDefaults& UserDefaults::shared()
{
    static UserDefaults defaults(Paths::appending(AppPaths::configDirectory(), QStringLiteral("defaults.json")));
    return defaults;
}

UserDefaults::UserDefaults(QString path)
    : m_path(std::move(path))
{
    load();
}

void UserDefaults::load()
{
    const auto document = JsonFile::readSettingAside(m_path);
    if (document && !document->isObject()) {
        // Valid JSON that is not an object is set aside like a damaged file.
        (void)JsonFile::setAside(m_path);
        m_values = QJsonObject();
        return;
    }
    m_values = document ? document->object() : QJsonObject();
}

void UserDefaults::reload()
{
    std::lock_guard lock(m_mutex);
    load();
}

void UserDefaults::save()
{
    // A failed write keeps the values in memory; the next change tries again.
    (void)JsonFile::write(m_path, QJsonDocument(m_values));
}

bool UserDefaults::contains(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_values.contains(key);
}

QJsonValue UserDefaults::value(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_values.value(key);
}

std::optional<bool> UserDefaults::boolean(const QString& key) const
{
    const QJsonValue v = value(key);
    if (v.isBool())
        return v.toBool();
    return std::nullopt;
}

std::optional<double> UserDefaults::number(const QString& key) const
{
    const QJsonValue v = value(key);
    if (v.isDouble())
        return v.toDouble();
    return std::nullopt;
}

std::optional<QString> UserDefaults::string(const QString& key) const
{
    const QJsonValue v = value(key);
    if (v.isString())
        return v.toString();
    return std::nullopt;
}

std::optional<QByteArray> UserDefaults::data(const QString& key) const
{
    return dataFrom(value(key));
}

std::optional<QByteArray> UserDefaults::dataFrom(const QJsonValue& v)
{
    if (!v.isObject() || !v.toObject().value(dataMarker).isString())
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(v.toObject().value(dataMarker).toString().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

QJsonValue UserDefaults::dataValue(const QByteArray& data)
{
    return QJsonObject{{dataMarker, QString::fromLatin1(data.toBase64())}};
}

std::optional<QJsonArray> UserDefaults::array(const QString& key) const
{
    const QJsonValue v = value(key);
    if (v.isArray())
        return v.toArray();
    return std::nullopt;
}

std::optional<QStringList> UserDefaults::stringArray(const QString& key) const
{
    return stringArrayFrom(value(key));
}

std::optional<QStringList> UserDefaults::stringArrayFrom(const QJsonValue& v)
{
    if (!v.isArray())
        return std::nullopt;
    const QJsonArray items = v.toArray();
    QStringList strings;
    strings.reserve(items.size());
    for (const QJsonValue& item : items) {
        if (!item.isString())
            return std::nullopt;
        strings.append(item.toString());
    }
    return strings;
}

std::optional<QJsonObject> UserDefaults::dictionary(const QString& key) const
{
    return dictionaryFrom(value(key));
}

std::optional<QJsonObject> UserDefaults::dictionaryFrom(const QJsonValue& v)
{
    if (v.isObject() && !v.toObject().contains(dataMarker))
        return v.toObject();
    return std::nullopt;
}

void UserDefaults::set(const QString& key, const QJsonValue& value)
{
    std::lock_guard lock(m_mutex);
    if (value.isUndefined() || value.isNull()) {
        if (!m_values.contains(key))
            return;
        m_values.remove(key);
    } else {
        if (m_values.value(key) == value)
            return;
        m_values.insert(key, value);
    }
    save();
}

void UserDefaults::setData(const QString& key, const QByteArray& value)
{
    set(key, dataValue(value));
}

void UserDefaults::remove(const QString& key)
{
    set(key, QJsonValue());
}

void UserDefaults::removeAll()
{
    std::lock_guard lock(m_mutex);
    m_values = {};
    save();
}
