#include "services/notes/NoteCovers.h"

#include "platform/files/FileSystem.h"
#include "services/notes/NoteAttachments.h"
#include "services/notes/Notes.h"
#include "support/CacheTrimming.h"
#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"

#include <QFuture>
#include <QStringDecoder>
#include <QUrl>
#include <QtConcurrent>

#include <array>
#include <sys/stat.h>

namespace {

bool isCoverBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString trimmedCoverText(QStringView text)
{
    while (!text.isEmpty() && isCoverBlank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isCoverBlank(text.back()))
        text.chop(1);
    return text.toString();
}

QString readCoverText(const QString& path)
{
    const std::optional<QByteArray> bytes = FileSystem::readRegularHead(path, NoteCovers::readLimit);
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

// The percent-decoded text; the text itself when it is not valid encoding.
QString coverPercentDecoded(const QString& text)
{
    if (!text.contains(u'%'))
        return text;
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '%' && (i + 2 >= utf8.size() || !isxdigit(uchar(utf8[i + 1])) || !isxdigit(uchar(utf8[i + 2]))))
            return text;
    }
    const QByteArray decoded = QByteArray::fromPercentEncoding(utf8);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString result = decoder.decode(decoded);
    return decoder.hasError() ? text : result;
}

} // namespace

std::optional<NoteCover::Picture> NoteCover::firstImage(const QString& line)
{
    if (const qsizetype embed = line.indexOf(QLatin1String("![[")); embed >= 0) {
        const qsizetype close = line.indexOf(QLatin1String("]]"), embed + 3);
        if (close < 0)
            return std::nullopt;
        QString name;
        for (const QString& part : line.mid(embed + 3, close - embed - 3).split(u'|')) {
            if (!part.isEmpty()) {
                name = part;
                break;
            }
        }
        const qsizetype slash = name.lastIndexOf(u'/');
        if (!NoteAttachments::imageExtensions().contains(Paths::extension(name.mid(slash + 1))))
            return std::nullopt;
        return Picture{name, true};
    }
    const qsizetype image = line.indexOf(QLatin1String("!["));
    if (image < 0)
        return std::nullopt;
    const qsizetype open = line.indexOf(QLatin1String("]("), image + 2);
    if (open < 0)
        return std::nullopt;
    const qsizetype close = line.indexOf(u')', open + 2);
    if (close < 0)
        return std::nullopt;
    QString target = trimmedCoverText(QStringView(line).mid(open + 2, close - open - 2));
    if (target.startsWith(u'<') && target.contains(u'>'))
        target = target.mid(1, target.indexOf(u'>') - 1);
    else if (const qsizetype space = target.indexOf(u' '); space >= 0)
        target.truncate(space);
    if (target.isEmpty())
        return std::nullopt;
    return Picture{target, false};
}

QString NoteCover::plain(const QString& line)
{
    QString s = line;
    for (const char* prefix : {"- [ ] ", "- [x] ", "- [X] ", "* [ ] ", "* [x] "}) {
        if (s.startsWith(QLatin1String(prefix)))
            s.remove(0, qsizetype(qstrlen(prefix)));
    }
    while (s.startsWith(u'#') || s.startsWith(u'>')) {
        qsizetype cut = 1;
        while (cut < s.size() && s[cut] == u' ')
            ++cut;
        s.remove(0, cut);
    }
    if (s.startsWith(QLatin1String("- ")) || s.startsWith(QLatin1String("* ")) || s.startsWith(QLatin1String("+ ")))
        s.remove(0, 2);
    if (const qsizetype dot = s.indexOf(u'.'); dot > 0 && dot < std::min<qsizetype>(s.size(), 4) && dot + 1 < s.size() && s[dot + 1] == u' ') {
        bool numbers = true;
        for (qsizetype i = 0; i < dot; ++i)
            numbers = numbers && s[i].isNumber();
        if (numbers)
            s.remove(0, dot + 2);
    }
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        const QStringView rest = QStringView(s).mid(i);
        if (rest.startsWith(QLatin1String("![["))) {
            if (const qsizetype close = s.indexOf(QLatin1String("]]"), i + 3); close >= 0) {
                i = close + 2;
                continue;
            }
        } else if (rest.startsWith(QLatin1String("!["))) {
            if (const qsizetype mid = s.indexOf(QLatin1String("]("), i + 2); mid >= 0) {
                if (const qsizetype close = s.indexOf(u')', mid + 2); close >= 0) {
                    i = close + 1;
                    continue;
                }
            }
        } else if (rest.startsWith(QLatin1String("[["))) {
            if (const qsizetype close = s.indexOf(QLatin1String("]]"), i + 2); close >= 0) {
                const QStringList parts = s.mid(i + 2, close - i - 2).split(u'|');
                for (auto it = parts.crbegin(); it != parts.crend(); ++it) {
                    if (!it->isEmpty()) {
                        out += *it;
                        break;
                    }
                }
                i = close + 2;
                continue;
            }
        } else if (rest.startsWith(u'[')) {
            if (const qsizetype mid = s.indexOf(QLatin1String("]("), i + 1); mid >= 0) {
                if (const qsizetype close = s.indexOf(u')', mid + 2); close >= 0) {
                    out += QStringView(s).mid(i + 1, mid - i - 1);
                    i = close + 1;
                    continue;
                }
            }
        }
        const QChar c = s[i];
        if (c != u'*' && c != u'_' && c != u'`' && c != u'~')
            out += c;
        ++i;
    }
    return trimmedCoverText(out);
}

NoteCover NoteCover::parse(const QString& source)
{
    // CR LF line ends read as line feeds.
    const QString text = source.contains(u'\r') ? QString(source).replace(QLatin1String("\r\n"), QLatin1String("\n")) : source;
    NoteCover cover;
    QStringView body(text);
    if (text.startsWith(QLatin1String("---\n"))) {
        const qsizetype close = text.indexOf(QLatin1String("\n---"), 3);
        if (close >= 0) {
            const QString block = text.mid(4, std::max<qsizetype>(close - 4, 0));
            for (const QString& line : block.split(u'\n', Qt::SkipEmptyParts)) {
                const qsizetype colon = line.indexOf(u':');
                if (colon < 0 || cover.image)
                    continue;
                const QString key = trimmedCoverText(QStringView(line).left(colon)).toLower();
                if (key != QLatin1String("cover") && key != QLatin1String("image") && key != QLatin1String("banner") &&
                    key != QLatin1String("thumbnail"))
                    continue;
                QStringView value = QStringView(line).mid(colon + 1);
                QString trimmed = trimmedCoverText(value);
                while (!trimmed.isEmpty() && (trimmed.front() == u'"' || trimmed.front() == u'\''))
                    trimmed.remove(0, 1);
                while (!trimmed.isEmpty() && (trimmed.back() == u'"' || trimmed.back() == u'\''))
                    trimmed.chop(1);
                bool wiki = false;
                if (trimmed.size() >= 4 && trimmed.startsWith(QLatin1String("[[")) && trimmed.endsWith(QLatin1String("]]"))) {
                    trimmed = trimmed.mid(2, trimmed.size() - 4);
                    wiki = true;
                }
                if (!trimmed.isEmpty()) {
                    cover.image = trimmed;
                    cover.isWikiImage = wiki;
                }
            }
            body = QStringView(text).mid(close + 4);
        }
    }
    bool fenced = false;
    QStringList parts;
    qsizetype length = 0;
    for (const QStringView line : body.split(u'\n', Qt::SkipEmptyParts)) {
        const QString t = trimmedCoverText(line);
        if (t.startsWith(QLatin1String("```")) || t.startsWith(QLatin1String("~~~"))) {
            fenced = !fenced;
            continue;
        }
        if (fenced || t.isEmpty() || t == QLatin1String("---") || t.startsWith(QLatin1String("<!--")) || t.startsWith(u'|'))
            continue;
        if (parts.isEmpty() && t.startsWith(QLatin1String("# ")))
            continue;
        if (!cover.image) {
            if (const std::optional<Picture> picture = firstImage(t)) {
                cover.image = picture->target;
                cover.isWikiImage = picture->isWiki;
            } else if (length >= excerptLimit) {
                continue;
            }
        }
        if (cover.image && length >= excerptLimit)
            break;
        const QString p = plain(t);
        if (!p.isEmpty()) {
            parts.append(p);
            length += p.size();
        }
    }
    cover.excerpt = parts.join(u'\n');
    if (cover.excerpt.size() > excerptLimit)
        cover.excerpt = cover.excerpt.left(excerptLimit) + QChar(0x2026);
    return cover;
}

NoteCovers& NoteCovers::shared()
{
    static NoteCovers* covers = new NoteCovers;
    return *covers;
}

QCoro::Task<std::pair<NoteCover, std::optional<QString>>> NoteCovers::cover(FileItem item)
{
    const QString note = item.url;
    if (const auto found = m_cache.constFind(note); found != m_cache.cend() && found->modified == item.modified) {
        m_used.insert(note, QDateTime::currentDateTimeUtc());
        co_return std::pair{found->cover, found->image};
    }
    QFuture<NoteCover> reading = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared), [note] { return NoteCover::parse(readCoverText(note)); });
    const NoteCover cover = co_await reading;
    std::optional<QString> image;
    if (cover.image && !cover.image->startsWith(QLatin1String("http://")) && !cover.image->startsWith(QLatin1String("https://"))) {
        if (cover.isWikiImage) {
            QCoro::Task<std::optional<QString>> resolving = Notes::resolve(*cover.image, note);
            image = co_await resolving;
        } else {
            const QString path = coverPercentDecoded(*cover.image);
            const QString file = Paths::normalized(path.startsWith(u'/') ? path : Paths::parent(Paths::normalized(note)) + u'/' + path);
            struct stat status;
            if (::stat(Paths::encoded(file).constData(), &status) == 0)
                image = file;
        }
    }
    m_cache.insert(note, Resolved{item.modified, cover, image});
    m_used.insert(note, QDateTime::currentDateTimeUtc());
    trimOldest(m_cache, m_used, cacheLimit);
    co_return std::pair{cover, image};
}
