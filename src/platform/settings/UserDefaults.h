#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>

// The user's preferences: typed values under string keys, kept in one JSON
// file ($XDG_CONFIG_HOME/Tollin/defaults.json) and rewritten atomically after
// every change. A key may contain any character ("/" included). Data values
// are stored as {"$data": "<base64>"}.
//
// A file that cannot be read or parsed is set aside (renamed with a
// ".corrupt-" suffix) and the defaults start empty. Reads and writes may come
// from any thread.
class UserDefaults {
public:
    static UserDefaults& shared();

    explicit UserDefaults(QString path);

    QString path() const { return m_path; }

    bool contains(const QString& key) const;
    QJsonValue value(const QString& key) const;

    // Each typed getter gives nothing when the key is absent or holds another type.
    std::optional<bool> boolean(const QString& key) const;
    std::optional<double> number(const QString& key) const;
    std::optional<QString> string(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;
    std::optional<QJsonArray> array(const QString& key) const;
    std::optional<QStringList> stringArray(const QString& key) const;
    std::optional<QJsonObject> dictionary(const QString& key) const;

    // The same readings of one stored JSON value, for values read with value().
    static std::optional<QByteArray> dataFrom(const QJsonValue& value);
    static std::optional<QStringList> stringArrayFrom(const QJsonValue& value);
    static std::optional<QJsonObject> dictionaryFrom(const QJsonValue& value);
    // The stored form of a data value.
    static QJsonValue dataValue(const QByteArray& data);

    // Stores `value`; a null or undefined value removes the key. The file is
    // rewritten only when the stored JSON changes.
    void set(const QString& key, const QJsonValue& value);
    void set(const QString& key, bool value) { set(key, QJsonValue(value)); }
    void set(const QString& key, double value) { set(key, QJsonValue(value)); }
    void set(const QString& key, int value) { set(key, QJsonValue(value)); }
    void set(const QString& key, const QString& value) { set(key, QJsonValue(value)); }
    void set(const QString& key, const char* value) { set(key, QJsonValue(QString::fromUtf8(value))); }
    void set(const QString& key, const QStringList& value) { set(key, QJsonValue(QJsonArray::fromStringList(value))); }
    void setData(const QString& key, const QByteArray& value);
    void remove(const QString& key);

    // Forgets every value (tests) and rewrites the file.
    void removeAll();

    // Reads the file again.
    void reload();

private:
    void load();
    void save();

    QString m_path;
    mutable std::mutex m_mutex;
    QJsonObject m_values;
};
