#include "services/notes/NoteTasks.h"

#include "support/Paths.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

bool isNoteLineBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmedNoteLine(QStringView line)
{
    while (!line.isEmpty() && isNoteLineBlank(line.front()))
        line = line.mid(1);
    while (!line.isEmpty() && isNoteLineBlank(line.back()))
        line.chop(1);
    return line;
}

} // namespace

const QRegularExpression& NoteParser::taskPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*[-*+]\\s+\\[([ xX])\\]\\s+(.*)$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

namespace {

const QRegularExpression& noteMarkdownLinkPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\]\\(\\s*<?([^)>\\n]+?)>?\\s*\\)"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression& noteWikilinkPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\[\\[([^\\]|#\\n]+)"));
    return pattern;
}

int noteHexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - '0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - 'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - 'A' + 10;
    return -1;
}

// The text with its percent-encoding undone as UTF-8; none when a "%" is not
// followed by two hex digits or the bytes are not UTF-8.
std::optional<QString> notePercentDecoded(QStringView text)
{
    if (!text.contains(u'%'))
        return text.toString();
    QByteArray bytes;
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '%') {
            bytes += utf8[i];
            continue;
        }
        if (i + 2 >= utf8.size())
            return std::nullopt;
        const int high = noteHexValue(QChar(utf8[i + 1])), low = noteHexValue(QChar(utf8[i + 2]));
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += char(high * 16 + low);
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

// The path normalised with symbolic links resolved: the whole path when it
// exists, else its folder.
QString noteResolvedPath(const QString& path)
{
    const QString normal = Paths::normalized(path);
    const QString canonical = QFileInfo(normal).canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(Paths::parent(normal)).canonicalFilePath();
    if (!folder.isEmpty() && normal != QLatin1String("/"))
        return Paths::appending(folder, Paths::fileName(normal));
    return normal;
}

} // namespace

QString NoteTask::id() const
{
    return note + u':' + QString::number(line);
}

size_t qHash(const NoteTask& task, size_t seed)
{
    return qHashMulti(seed, task.note, task.line, task.text, task.isDone, task.mentions);
}

NoteParser::NoteParser(const QString& text, const QString& notePath)
    : note(notePath)
{
    const QString folder = Paths::parent(Paths::normalized(notePath));
    bool inFence = false;
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QStringView line = lines[index];
        const QStringView trimmed = trimmedNoteLine(line);
        if (trimmed.startsWith(QLatin1String("```")) || trimmed.startsWith(QLatin1String("~~~"))) {
            inFence = !inFence;
            continue;
        }
        if (inFence)
            continue;
        // A CR of a CR LF line end is no part of the line's text.
        const QString lineText = (line.endsWith(u'\r') ? line.chopped(1) : line).toString();

        QStringList paths;
        if (lineText.contains(QLatin1String("]("))) {
            QRegularExpressionMatchIterator links = noteMarkdownLinkPattern().globalMatch(lineText);
            while (links.hasNext()) {
                const QRegularExpressionMatch match = links.next();
                const QStringView written = match.capturedView(1);
                const QString dest = notePercentDecoded(written).value_or(written.toString());
                if (dest.contains(u':') && !dest.startsWith(u'/'))
                    continue;
                paths.append(noteResolvedPath(dest.startsWith(u'/') ? dest : folder + u'/' + dest));
            }
        }
        if (lineText.contains(QLatin1String("[["))) {
            QRegularExpressionMatchIterator wikilinks = noteWikilinkPattern().globalMatch(lineText);
            while (wikilinks.hasNext()) {
                QString name = trimmedNoteLine(wikilinks.next().capturedView(1)).toString().toLower();
                const qsizetype slash = name.lastIndexOf(u'/');
                if (Paths::extension(name.mid(slash + 1)).isEmpty())
                    name += QLatin1String(".md");
                wikiNames.append(name);
            }
        }
        for (const QString& path : std::as_const(paths))
            linkedPaths.insert(path);
        if (lineText.contains(u'[')) {
            const QRegularExpressionMatch task = NoteParser::taskPattern().match(lineText);
            if (task.hasMatch())
                tasks.append(NoteTask{note, int(index + 1), task.captured(2), task.capturedView(1) != QLatin1String(" "), paths});
        }
    }
}

bool NoteParser::links(const QString& path) const
{
    if (linkedPaths.contains(path))
        return true;
    const QString lower = path.toLower();
    for (const QString& name : wikiNames) {
        if (lower.size() > name.size() && lower.endsWith(name) && lower[lower.size() - name.size() - 1] == u'/')
            return true;
    }
    return false;
}
