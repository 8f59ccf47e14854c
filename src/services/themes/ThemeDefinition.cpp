/*
 * Turns the JSON text of a theme file into a ThemeDefinition, or into a message that says what is
 * wrong with it. ThemeDefinition::read fetches the bytes under a size limit and hands them to
 * decode, which checks the root object and the name, then passes each optional key to a helper for
 * its type. The helpers keep an absent key apart from one of the wrong type: the first leaves the
 * field empty, the second fails the whole file. Nothing is kept between calls, and colour texts
 * and number ranges are not checked here.
 */
#include "services/themes/ThemeDefinition.h"

#include "support/JsonFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

using Failure = std::unexpected<QString>;

QString quoted(const QString& key)
{
    return QStringLiteral("“%1”").arg(key);
}

// Missing and null both mean absent.
bool isAbsent(const QJsonValue& value)
{
    return value.isUndefined() || value.isNull();
}

// The result has two layers: an error means the key holds the wrong type, while a value that is an
// empty optional means the key is absent. A caller must test the outer layer first. The other
// helpers below answer in the same way.
std::expected<std::optional<QString>, QString> optionalString(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::optional<QString>();
    if (!value.isString())
        return Failure(QStringLiteral("The value of %1 isn’t text.").arg(quoted(key)));
    return std::optional<QString>(value.toString());
}

std::expected<std::optional<double>, QString> optionalNumber(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::optional<double>();
    // QJsonValue has one number type, so 30 and 30.0 both pass here, while "30" in quotes is
    // refused.
    if (!value.isDouble())
        return Failure(QStringLiteral("The value of %1 isn’t a number.").arg(quoted(key)));
    return std::optional<double>(value.toDouble());
}

std::expected<std::optional<QMap<QString, QString>>, QString> optionalColors(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::optional<QMap<QString, QString>>();
    if (!value.isObject())
        return Failure(QStringLiteral("The value of %1 isn’t an object.").arg(quoted(key)));
    QMap<QString, QString> colors;
    // The object is kept in a local because begin() and end() must come from the same object; two
    // calls of toObject() would give iterators into two temporaries.
    const QJsonObject map = value.toObject();
    for (auto it = map.begin(); it != map.end(); ++it) {
        // One bad entry fails the whole map. Both texts go into a single arg() call, which fills
        // the places in one pass, so a colour key that itself contains %2 is shown as written.
        if (!it.value().isString())
            return Failure(QStringLiteral("The colour %1 in %2 isn’t text.").arg(quoted(it.key()), quoted(key)));
        colors.insert(it.key(), it.value().toString());
    }
    return std::optional<QMap<QString, QString>>(std::move(colors));
}

std::expected<std::optional<QStringList>, QString> optionalList(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::optional<QStringList>();
    if (!value.isArray())
        return Failure(QStringLiteral("The terminal colours %1 aren’t a list.").arg(quoted(key)));
    // Entries keep their order, since a terminal colour is known only by its position. The length
    // is not checked here: ThemeStore::palette uses a list only when 16 colours can be read from
    // it.
    QStringList list;
    for (const QJsonValue entry : value.toArray()) {
        if (!entry.isString())
            return Failure(QStringLiteral("A terminal colour in %1 isn’t text.").arg(quoted(key)));
        list.append(entry.toString());
    }
    return std::optional<QStringList>(std::move(list));
}

} // namespace

std::expected<ThemeDefinition, QString> ThemeDefinition::decode(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return Failure(QStringLiteral("The data isn’t valid JSON (%1 at character %2).").arg(parseError.errorString()).arg(parseError.offset));
    if (!document.isObject())
        return Failure(QStringLiteral("The data isn’t a JSON object."));
    const QJsonObject object = document.object();

    ThemeDefinition theme;
    // The name is the one required key, because themes are found, replaced and extended by it. It
    // is therefore checked by hand, as the optional helpers would let a missing one through.
    const QJsonValue name = object.value(QStringLiteral("name"));
    if (isAbsent(name))
        return Failure(QStringLiteral("The key “name” is missing."));
    if (!name.isString())
        return Failure(QStringLiteral("The value of “name” isn’t text."));
    theme.name = name.toString();

    // The first wrong key makes the whole file unreadable.
    QString error;
    // Stores a good result in its field and remembers only the first error. All the calls below
    // still run, so their order decides which message is given: with a number for "extends" and
    // text for "radius", the user reads about "extends".
    const auto take = [&error](auto result, auto& field) {
        if (!result) {
            if (error.isEmpty())
                error = result.error();
            return;
        }
        field = std::move(*result);
    };
    take(optionalString(object, QStringLiteral("extends")), theme.extends);
    take(optionalString(object, QStringLiteral("appearance")), theme.appearance);
    // A colour such as "bluish" passes, as it is text. It is dropped later, when
    // ThemeStore::palette finds that RGBA::fromHex can't read it, and the token then counts as
    // missing.
    take(optionalColors(object, QStringLiteral("colors")), theme.colors);
    take(optionalColors(object, QStringLiteral("light")), theme.light);
    take(optionalColors(object, QStringLiteral("dark")), theme.dark);
    take(optionalNumber(object, QStringLiteral("rowHeight")), theme.rowHeight);
    take(optionalNumber(object, QStringLiteral("radius")), theme.radius);
    take(optionalNumber(object, QStringLiteral("fontSize")), theme.fontSize);
    if (!error.isEmpty())
        return Failure(error);

    const QJsonValue terminal = object.value(QStringLiteral("terminal"));
    if (!isAbsent(terminal)) {
        if (!terminal.isObject())
            return Failure(QStringLiteral("The value of “terminal” isn’t an object."));
        // An empty "terminal" object still sets theme.terminal, with both lists absent.
        // ThemeStore::resolve tests each list by itself, so such an object changes nothing
        // inherited.
        Terminal lists;
        auto light = optionalList(terminal.toObject(), QStringLiteral("light"));
        if (!light)
            return Failure(light.error());
        auto dark = optionalList(terminal.toObject(), QStringLiteral("dark"));
        if (!dark)
            return Failure(dark.error());
        lists.light = std::move(*light);
        lists.dark = std::move(*dark);
        theme.terminal = std::move(lists);
    }
    return theme;
}

std::expected<ThemeDefinition, QString> ThemeDefinition::read(const QString& path)
{
    const auto data = JsonFile::readContent(path, maxFileBytes);
    if (data)
        return decode(*data);
    switch (data.error().failure) {
    case JsonFile::ReadFailure::notRegular: return Failure(QStringLiteral("not a regular file"));
    case JsonFile::ReadFailure::tooLarge: return Failure(QStringLiteral("larger than 4 MB"));
    default: {
        // The reason goes inside brackets in a sentence with its own full stop, so a final one is
        // cut: "Access denied." becomes "(Access denied)."
        QString reason = data.error().message;
        if (reason.endsWith(u'.'))
            reason.chop(1);
        return Failure(QStringLiteral("The file couldn’t be read (%1).").arg(reason));
    }
    }
}

QString ThemeDefinition::exampleFileName()
{
    // The name must end in .json, in upper or lower case, or ThemeStore::load passes over the
    // file.
    return QStringLiteral("Example.json");
}

QByteArray ThemeDefinition::exampleText()
{
    // ThemeStore::prepareFolder writes this text and then reloads, so it is read back as a real
    // theme and has to get through decode. Keep its keys in step with those read there.
    return QByteArrayLiteral(
        "{\n"
        "  \"name\": \"My Theme\",\n"
        "  \"extends\": \"Tollin\",\n"
        "  \"colors\": { \"accent\": \"#FF7A59\" },\n"
        "  \"dark\": { \"background\": \"#0E0F11\", \"sidebar\": \"#0A0B0C\" },\n"
        "  \"light\": { \"sidebar\": \"#F4F3EF\" },\n"
        "  \"rowHeight\": 30,\n"
        "  \"radius\": 6,\n"
        "  \"fontSize\": 13\n"
        "}\n");
}
