/*
 * Turns the open tabs into compact JSON and back, and keeps them as one data value in the user
 * defaults. Decoding is all or nothing: one bad field in one tab rejects the whole session. save()
 * therefore sets aside a stored value that does not decode before it overwrites the key.
 * forNewWindow() hands the stored session out once, until resetForNewWindow() clears the flag the
 * two share.
 */
#include "records/Session.h"

#include "platform/settings/AppPaths.h"
#include "support/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

const QString Session::defaultsKey = QStringLiteral("session");

namespace {

// Whether forNewWindow() has already been asked in this process. It is a plain variable without a
// lock, so the functions that use it belong on one thread.
bool restored = false;

// The session's bytes as a data value.
SettingCodec<Session> sessionCodec()
{
    // Gives nothing both when the value is not data and when its bytes are not a session;
    // keepUnreadableSessionAside() relies on this to tell an unreadable value.
    return {[](const QJsonValue& value) -> std::optional<Session> {
                const std::optional<QByteArray> bytes = UserDefaults::dataFrom(value);
                return bytes ? Session::decoded(*bytes) : std::nullopt;
            },
            [](const Session& session) { return UserDefaults::dataValue(session.encoded()); }};
}

// Copies a stored value that is not a session, as it is, to a key of its own
// ("session.corrupt-<UTC time>", numbered when taken) so that the next save
// does not destroy it; nothing ever writes that key again.
void keepUnreadableSessionAside()
{
    UserDefaults& store = UserDefaults::shared();
    const QJsonValue current = store.value(Session::defaultsKey);
    if (current.isUndefined() || current.isNull() || sessionCodec().decode(current))
        return;
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = Session::defaultsKey + QStringLiteral(".corrupt-") + stamp;
    QString key = base;
    // The stamp counts whole seconds, so two copies within one second would share a key. The first
    // keeps the bare name and the next ones end in -2, -3 and so on.
    for (int n = 2; store.contains(key); ++n)
        key = base + u'-' + QString::number(n);
    store.set(key, current);
}

// A JSON number that is a whole number within the range of a 64-bit integer.
std::optional<qint64> integer(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The bound lies just below 2 to the power 53, up to which a double holds every whole number
    // exactly. So 3.0 is read as 3, while 3.5 and 1e16 are refused.
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > 9.0e15)
        return std::nullopt;
    return qint64(number);
}

// An optional field may be missing or null, with the same meaning.
bool isUnset(const QJsonValue& value)
{
    return value.isUndefined() || value.isNull();
}

// "left" and "rightIsActive" are required. The other fields may be unset, but one that is present
// with the wrong type rejects the tab instead of being skipped.
std::optional<Session::Tab> decodedTab(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    Session::Tab tab;

    const QJsonValue left = object.value(QStringLiteral("left"));
    if (!left.isString())
        return std::nullopt;
    tab.left = left.toString();

    const QJsonValue rightIsActive = object.value(QStringLiteral("rightIsActive"));
    if (!rightIsActive.isBool())
        return std::nullopt;
    tab.rightIsActive = rightIsActive.toBool();

    const QJsonValue right = object.value(QStringLiteral("right"));
    if (!isUnset(right)) {
        if (!right.isString())
            return std::nullopt;
        tab.right = right.toString();
    }

    const QJsonValue columns = object.value(QStringLiteral("columns"));
    // Unset columns leave the field absent, which differs from an empty array: that gives a grid
    // with no columns.
    if (!isUnset(columns)) {
        if (!columns.isArray())
            return std::nullopt;
        QList<QList<QString>> grid;
        for (const QJsonValue& column : columns.toArray()) {
            if (!column.isArray())
                return std::nullopt;
            QList<QString> paths;
            for (const QJsonValue& path : column.toArray()) {
                if (!path.isString())
                    return std::nullopt;
                paths.append(path.toString());
            }
            grid.append(paths);
        }
        tab.columns = grid;
    }

    const QJsonValue active = object.value(QStringLiteral("active"));
    if (!isUnset(active)) {
        // Only the form of the number is checked, not whether it fits the columns.
        tab.active = integer(active);
        if (!tab.active)
            return std::nullopt;
    }
    return tab;
}

} // namespace

QByteArray Session::encoded() const
{
    QJsonArray tabArray;
    for (const Tab& tab : tabs) {
        QJsonObject object;
        object.insert(QStringLiteral("left"), tab.left);
        // Absent optional fields are left out rather than written as null; decodedTab() reads a
        // missing key back as absent.
        if (tab.right)
            object.insert(QStringLiteral("right"), *tab.right);
        object.insert(QStringLiteral("rightIsActive"), tab.rightIsActive);
        if (tab.columns) {
            QJsonArray grid;
            for (const QList<QString>& column : *tab.columns)
                grid.append(QJsonArray::fromStringList(column));
            object.insert(QStringLiteral("columns"), grid);
        }
        if (tab.active)
            object.insert(QStringLiteral("active"), double(*tab.active));
        tabArray.append(object);
    }
    QJsonObject root;
    root.insert(QStringLiteral("tabs"), tabArray);
    root.insert(QStringLiteral("selected"), double(selected));
    root.insert(QStringLiteral("showPreview"), showPreview);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<Session> Session::decoded(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();

    Session session;
    const QJsonValue tabs = root.value(QStringLiteral("tabs"));
    if (!tabs.isArray())
        return std::nullopt;
    for (const QJsonValue& value : tabs.toArray()) {
        std::optional<Tab> tab = decodedTab(value);
        if (!tab)
            return std::nullopt;
        session.tabs.append(std::move(*tab));
    }

    // A missing key yields an undefined value, which integer() refuses, so "selected" is required.
    // It is not compared with the number of tabs.
    const std::optional<qint64> selected = integer(root.value(QStringLiteral("selected")));
    if (!selected)
        return std::nullopt;
    session.selected = *selected;

    const QJsonValue showPreview = root.value(QStringLiteral("showPreview"));
    if (!showPreview.isBool())
        return std::nullopt;
    session.showPreview = showPreview.toBool();
    return session;
}

Session::Stored& Session::stored()
{
    // Built at the first call and never deleted, so the reference stays valid even while static
    // objects are destroyed at exit. It reads defaultsKey, so it must not be called from a static
    // initialiser elsewhere that may run before that key is set.
    static Stored* const declared = new Stored{
        .session{defaultsKey, std::nullopt, SettingCodecs::optional(sessionCodec())},
    }; // kept for the life of the process
    return *declared;
}

QList<SettingBase*> Session::settings()
{
    return {&stored().session};
}

void Session::save() const
{
    // Has to come before the write below, which replaces the value that would be copied.
    keepUnreadableSessionAside();
    stored().session.set(*this);
}

std::optional<Session> Session::forNewWindow()
{
    if (restored)
        return std::nullopt;
    // Set before the read and whatever it finds, so a later window gets nothing even if the first
    // found no session and one was saved since.
    restored = true;
    return stored().session.value();
}

void Session::resetForNewWindow()
{
    restored = false;
}

QString Session::folder(const QString& path)
{
    if (path.isEmpty())
        return Paths::normalized(AppPaths::home());
    // A relative path depends on the working directory of the process at the time of the call:
    // with /tmp as current directory, "docs" becomes /tmp/docs.
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path);
    return Paths::normalized(absolute);
}
