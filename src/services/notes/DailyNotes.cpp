/*
 * Works out the path and the starting text of a daily note without writing either. plan() finds
 * the vault around the given folder, reads its settings, turns the date into a file name through
 * format() and qtFormat(), then fills in the template if there is one. Folder, name and template
 * path come from the vault's settings, so each must pass staysInside() before it is used; one that
 * fails is replaced by a default.
 */
#include "services/notes/DailyNotes.h"

#include "platform/files/FileRewriter.h"
#include "services/notes/Notes.h"
#include "support/Paths.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStringDecoder>

#include <array>

namespace DailyNotes {
namespace {

struct MomentToken {
    const char* moment;
    const char* qt;
};
// Longer tokens before their prefixes.
constexpr std::array<MomentToken, 12> momentTokens = {{
    {"YYYY", "yyyy"}, {"YY", "yy"}, {"MMMM", "MMMM"}, {"MMM", "MMM"}, {"MM", "MM"}, {"M", "M"},
    {"DD", "dd"}, {"D", "d"}, {"dddd", "dddd"}, {"ddd", "ddd"}, {"HH", "HH"}, {"mm", "mm"},
}};

void appendDailyLiteral(QString& out, QStringView literal)
{
    // An empty literal must add nothing, because '' in a Qt format stands for a quote character.
    if (literal.isEmpty())
        return;
    out += u'\'';
    for (const QChar c : literal) {
        out += c;
        // A quote within quoted text is written twice: "it's" becomes 'it''s'.
        if (c == u'\'')
            out += u'\'';
    }
    out += u'\'';
}

std::optional<QString> readDailyText(const QString& path)
{
    const auto bytes = FileRewriter::read(path);
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(*bytes);
    // Text that is not valid UTF-8 counts as unreadable, which makes plan() keep its plain
    // heading.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

Settings readDailySettings(const QString& vaultFolder)
{
    Settings settings;
    const auto bytes = FileRewriter::read(Paths::appending(vaultFolder, QStringLiteral(".obsidian/daily-notes.json")));
    if (!bytes)
        return settings;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    if (!document.isObject())
        return settings;
    const QJsonObject object = document.object();
    // A key that is absent or holds no string gives an empty string, which plan() takes as "not
    // set".
    settings.folder = object.value(QLatin1String("folder")).toString();
    settings.format = object.value(QLatin1String("format")).toString();
    settings.template_ = object.value(QLatin1String("template")).toString();
    return settings;
}

} // namespace

QString qtFormat(const QString& momentFormat)
{
    QString out;
    // Literal text is collected here until the next token and quoted in one piece. Two quoted runs
    // side by side, 'a''b', would put a stray quote into the result.
    QString literal;
    QStringView rest(momentFormat);
    while (!rest.isEmpty()) {
        // Text in brackets is taken as it stands, so its letters are not read as tokens.
        // "[Journal] D" collects "Journal", then the space, and on reaching D gives 'Journal '
        // followed by d. A "[" that is never closed is ordinary text.
        if (rest.front() == u'[') {
            const qsizetype close = rest.indexOf(u']', 1);
            if (close > 0) {
                literal += rest.mid(1, close - 1);
                rest = rest.mid(close + 1);
                continue;
            }
        }
        bool matched = false;
        for (const MomentToken& token : momentTokens) {
            if (rest.startsWith(QLatin1String(token.moment))) {
                appendDailyLiteral(out, literal);
                literal.clear();
                out += QLatin1String(token.qt);
                rest = rest.mid(qsizetype(qstrlen(token.moment)));
                matched = true;
                break;
            }
        }
        if (!matched) {
            literal += rest.front();
            rest = rest.mid(1);
        }
    }
    appendDailyLiteral(out, literal);
    return out;
}

QString format(const QDateTime& date, const QString& momentFormat)
{
    // The C locale keeps month and day names in English whatever the user's language, so a file
    // name does not change with the system settings.
    return QLocale::c().toString(date.toLocalTime(), qtFormat(momentFormat));
}

// A path from the vault's settings, taken only when it stays inside the
// vault: relative, without a ".." step.
bool staysInside(const QString& relative)
{
    if (relative.startsWith(u'/') || relative.startsWith(u'~'))
        return false;
    // Only a whole step of ".." is refused; a name such as "a..b" passes.
    const QStringList steps = relative.split(u'/');
    return !steps.contains(QStringLiteral(".."));
}

Plan plan(const QString& near, const QDateTime& date)
{
    const QString nearFolder = Paths::normalized(near);
    const std::optional<QString> vaultFolder = Notes::vault(Paths::appending(nearFolder, QStringLiteral("x")));
    const Settings settings = vaultFolder ? readDailySettings(*vaultFolder) : Settings{};
    QString folder = nearFolder;
    // Without a vault the note goes into the folder the user is in. In a vault it goes into the
    // configured folder, or the vault's top when that is unset or leads outside.
    if (vaultFolder)
        folder = settings.folder.isEmpty() || !staysInside(settings.folder) ? *vaultFolder
                                                                            : Paths::appending(*vaultFolder, settings.folder);
    const QString pattern = settings.format.isEmpty() ? QStringLiteral("YYYY-MM-DD") : settings.format;
    QString name = format(date, pattern);
    // The pattern may contain slashes, "YYYY/MM-DD" placing notes in a folder per year, so the
    // finished name is tested like any other path.
    if (name.isEmpty() || !staysInside(name))
        name = format(date, QStringLiteral("YYYY-MM-DD"));
    const QString url = Paths::normalized(Paths::appending(folder, name + QStringLiteral(".md")));

    // The heading is for reading and follows the user's locale, unlike the file name.
    const QString heading = QLocale().toString(date.toLocalTime().date(), QLocale::LongFormat);
    QString text = QStringLiteral("# ") + heading + QStringLiteral("\n\n");
    if (vaultFolder && !settings.template_.isEmpty() && staysInside(settings.template_)) {
        QString path = settings.template_;
        if (!path.endsWith(QLatin1String(".md")))
            path += QLatin1String(".md");
        if (std::optional<QString> templateText = readDailyText(Paths::appending(*vaultFolder, path))) {
            templateText->replace(QLatin1String("{{date}}"), format(date, QStringLiteral("YYYY-MM-DD")));
            templateText->replace(QLatin1String("{{time}}"), format(date, QStringLiteral("HH:mm")));
            // The title is filled in last, so that a placeholder occurring in the name itself is
            // not expanded. It is the whole name, with any folders the pattern made.
            templateText->replace(QLatin1String("{{title}}"), name);
            text = *templateText;
        }
    }
    return Plan{url, text};
}

} // namespace DailyNotes
