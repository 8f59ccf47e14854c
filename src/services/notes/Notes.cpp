#include "services/notes/Notes.h"

#include "platform/AppPaths.h"
#include "support/Paths.h"

#include <QFileInfo>

namespace Notes {
namespace {

bool isWikiBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool entryExists(const QString& folder, const char* name)
{
    return QFileInfo::exists(Paths::appending(folder, QString::fromLatin1(name)));
}

void appendWikiName(QString& out, QStringView name)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char32_t scalar = name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()
                                    ? QChar::surrogateToUcs4(name[i], name[i + 1])
                                    : name[i].unicode();
        const qsizetype width = scalar > 0xFFFF ? 2 : 1;
        const QStringView character = name.mid(i, width);
        if (QChar::isLetterOrNumber(scalar) || QChar::isMark(scalar)) {
            out += character;
        } else {
            for (const char byte : character.toUtf8()) {
                out += u'%';
                out += QLatin1Char(hex[(uchar(byte) >> 4) & 0xF]);
                out += QLatin1Char(hex[uchar(byte) & 0xF]);
            }
        }
        i += width - 1;
    }
}

} // namespace

std::optional<QString> vault(const QString& file)
{
    const QString home = Paths::normalized(AppPaths::home());
    QString current = Paths::parent(Paths::normalized(file));
    std::optional<QString> fallback;
    if (current == home)
        return fallback;
    while (current != QLatin1String("/")) {
        if (entryExists(current, ".obsidian"))
            return current;
        if (!fallback && entryExists(current, ".git"))
            fallback = current;
        current = Paths::parent(current);
        if (current == home)
            break;
    }
    return fallback;
}

QString linkWikilinks(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype open = text.indexOf(QLatin1String("[["));
    if (open < 0)
        return text;

    // Where the last scans stopped, so that runs of "[[" share one scan and
    // the whole pass stays linear.
    qsizetype nameScanFrom = -1, nameStop = -1;
    qsizetype labelScanFrom = -1, labelStop = -1;
    const auto firstOf = [&](qsizetype from, bool name, qsizetype& scanFrom, qsizetype& stop) {
        if (scanFrom < 0 || from < scanFrom || from > stop) {
            qsizetype i = from;
            while (i < n) {
                const QChar c = text[i];
                if (c == u']' || c == u'\n' || (name && c == u'|'))
                    break;
                ++i;
            }
            scanFrom = from;
            stop = i;
        }
        return stop;
    };

    QString out;
    out.reserve(n + n / 8);
    qsizetype copied = 0;
    while (open >= 0) {
        const qsizetype nameStart = open + 2;
        const qsizetype nameEnd = firstOf(nameStart, true, nameScanFrom, nameStop);
        qsizetype labelStart = -1, labelEnd = -1, close = -1;
        if (nameEnd > nameStart && nameEnd < n) {
            if (text[nameEnd] == u'|') {
                labelStart = nameEnd + 1;
                labelEnd = firstOf(labelStart, false, labelScanFrom, labelStop);
                if (labelEnd > labelStart && labelEnd + 1 < n && text[labelEnd] == u']' && text[labelEnd + 1] == u']')
                    close = labelEnd;
            } else if (text[nameEnd] == u']' && nameEnd + 1 < n && text[nameEnd + 1] == u']') {
                close = nameEnd;
            }
        }
        if (close < 0) {
            open = text.indexOf(QLatin1String("[["), open + 1);
            continue;
        }
        QStringView name = QStringView(text).mid(nameStart, nameEnd - nameStart);
        while (!name.isEmpty() && isWikiBlank(name.front()))
            name = name.mid(1);
        while (!name.isEmpty() && isWikiBlank(name.back()))
            name.chop(1);
        out += QStringView(text).mid(copied, open - copied);
        out += u'[';
        if (labelStart >= 0)
            out += QStringView(text).mid(labelStart, labelEnd - labelStart);
        else
            out += name;
        out += QLatin1String("](tollin-wiki:");
        appendWikiName(out, name);
        out += u')';
        copied = close + 2;
        open = text.indexOf(QLatin1String("[["), copied);
    }
    out += QStringView(text).mid(copied);
    return out;
}

} // namespace Notes
