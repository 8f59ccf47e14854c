#pragma once

#include "platform/settings/UserDefaults.h"
#include "support/RawValues.h"

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

// One stored setting, declared once by the model or service that owns it: the
// key it is kept under in `UserDefaults`, its default value and how a value is
// written as JSON. `Setting<T>` reads and writes it; `SettingBase` is what a
// list of settings of different types holds, so a settings page can enumerate
// the settings and read and write them in their stored (JSON) form.
//
// Reading never fails: a missing value, a value of another JSON type or one
// that does not decode gives the default. `set` stores on every call (the
// store rewrites its file only when the JSON changes) and emits `changed` only
// when the value read back differs from the value before. Reads may come from
// any thread; writes come from the main thread, where the owners listen.
class SettingBase : public QObject {
    Q_OBJECT

public:
    const QString& key() const { return m_key; }
    // An older key read in place of `key` while `key` holds no JSON of the
    // default's type; never written. Empty for most settings.
    const QString& legacyKey() const { return m_legacyKey; }

    // The default value in its stored form (null when the default is that
    // nothing is stored).
    virtual QJsonValue defaultJson() const = 0;
    // The value `store` gives, in its stored form.
    virtual QJsonValue json(const UserDefaults& store = UserDefaults::shared()) const = 0;
    // Stores a value given in its stored form, as `set` would; false, storing
    // nothing, when it is not a value of this setting.
    virtual bool setJson(const QJsonValue& value, UserDefaults& store = UserDefaults::shared()) = 0;

signals:
    // A write through this setting changed its value in `store`.
    void changed(UserDefaults* store);

protected:
    SettingBase(QString key, QString legacyKey);

private:
    QString m_key;
    QString m_legacyKey;
};

// How the values of a setting are stored.
template <typename T>
struct SettingCodec {
    // The value of stored JSON; nothing when the JSON is not a value of T.
    std::function<std::optional<T>(const QJsonValue&)> decode;
    // The stored form of a value; null stores nothing (the key is removed).
    std::function<QJsonValue(const T&)> encode;
};

namespace SettingCodecs {

// The plain stored types: a JSON bool, number (an int only when whole and in
// range), string, or array of strings.
template <typename T>
SettingCodec<T> plain()
{
    if constexpr (std::is_same_v<T, bool>) {
        return {[](const QJsonValue& v) { return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt; },
                [](const bool& b) { return QJsonValue(b); }};
    } else if constexpr (std::is_same_v<T, double>) {
        return {[](const QJsonValue& v) { return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt; },
                [](const double& d) { return QJsonValue(d); }};
    } else if constexpr (std::is_same_v<T, int>) {
        return {[](const QJsonValue& v) -> std::optional<int> {
                    if (!v.isDouble())
                        return std::nullopt;
                    const double d = v.toDouble();
                    if (d != std::trunc(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
                        return std::nullopt;
                    return int(d);
                },
                [](const int& i) { return QJsonValue(i); }};
    } else if constexpr (std::is_same_v<T, QString>) {
        return {[](const QJsonValue& v) { return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt; },
                [](const QString& s) { return QJsonValue(s); }};
    } else if constexpr (std::is_same_v<T, QStringList>) {
        return {[](const QJsonValue& v) { return UserDefaults::stringArrayFrom(v); },
                [](const QStringList& list) { return QJsonValue(QJsonArray::fromStringList(list)); }};
    } else {
        static_assert(!sizeof(T), "give the setting a codec of its own");
    }
}

// A stored enumeration, kept as its raw value; a string that names no case
// does not decode.
template <typename Enum, std::size_t N>
SettingCodec<Enum> rawValues(const RawValueTable<Enum, N>& table)
{
    return {[&table](const QJsonValue& v) -> std::optional<Enum> {
                if (!v.isString())
                    return std::nullopt;
                return RawValues::caseWithRawValue(table, v.toString());
            },
            [&table](const Enum& value) { return QJsonValue(RawValues::rawValue(table, value)); }};
}

// An optional value: nothing is stored for nothing (a null JSON value reads as
// nothing), anything else as `codec` stores it.
template <typename T>
SettingCodec<std::optional<T>> optional(SettingCodec<T> codec)
{
    return {[decode = codec.decode](const QJsonValue& v) -> std::optional<std::optional<T>> {
                if (v.isNull())
                    return std::optional<T>();
                if (std::optional<T> value = decode(v))
                    return value;
                return std::nullopt;
            },
            [encode = codec.encode](const std::optional<T>& value) { return value ? encode(*value) : QJsonValue(); }};
}

} // namespace SettingCodecs

template <typename T>
class Setting final : public SettingBase {
public:
    Setting(QString key, T defaultValue, SettingCodec<T> codec = SettingCodecs::plain<T>(), QString legacyKey = {})
        : SettingBase(std::move(key), std::move(legacyKey))
        , m_default(std::move(defaultValue))
        , m_codec(std::move(codec))
        , m_defaultJson(m_codec.encode(m_default))
    {
    }

    const T& defaultValue() const { return m_default; }

    T value(const UserDefaults& store = UserDefaults::shared()) const { return read(store.value(key()), store); }

    void set(const T& value, UserDefaults& store = UserDefaults::shared())
    {
        const QJsonValue before = store.value(key());
        store.set(key(), m_codec.encode(value));
        if (store.value(key()) != before && read(before, store) != this->value(store))
            emit changed(&store);
    }

    // Calls `handler(value)` in `context` after each change made through this
    // setting to `store`.
    template <typename Handler>
    QMetaObject::Connection onChanged(QObject* context, UserDefaults& store, Handler handler)
    {
        return connect(this, &SettingBase::changed, context,
                       [this, &store, handler = std::move(handler)](UserDefaults* changedIn) {
                           if (changedIn == &store)
                               handler(value(store));
                       });
    }

    QJsonValue defaultJson() const override { return m_defaultJson; }
    QJsonValue json(const UserDefaults& store = UserDefaults::shared()) const override
    {
        return m_codec.encode(value(store));
    }
    bool setJson(const QJsonValue& json, UserDefaults& store = UserDefaults::shared()) override
    {
        const std::optional<T> decoded = m_codec.decode(json);
        if (!decoded)
            return false;
        set(*decoded, store);
        return true;
    }

private:
    // The value that the stored JSON `stored` of the key gives.
    T read(QJsonValue stored, const UserDefaults& store) const
    {
        if (!legacyKey().isEmpty() && stored.type() != m_defaultJson.type())
            stored = store.value(legacyKey());
        if (std::optional<T> decoded = m_codec.decode(stored))
            return *std::move(decoded);
        return m_default;
    }

    T m_default;
    SettingCodec<T> m_codec;
    QJsonValue m_defaultJson;
};
