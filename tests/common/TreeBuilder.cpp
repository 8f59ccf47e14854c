#include "TreeBuilder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace TreeBuilder {

namespace {

void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

void setModified(const QString& path, const QDateTime& when)
{
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = when.toSecsSinceEpoch();
    times[0].tv_nsec = times[1].tv_nsec = 0;
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
        fail(QStringLiteral("cannot set time of ") + path);
}

} // namespace

void build(const QString& root, const QString& description)
{
    QList<QPair<QString, mode_t>> modes;
    const QStringList lines = description.split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;

        const qsizetype arrow = line.indexOf(QLatin1String(" -> "));
        if (arrow > 0) {
            const QString link = root + u'/' + line.left(arrow).trimmed();
            QDir().mkpath(QFileInfo(link).path());
            const QByteArray target = QFile::encodeName(line.mid(arrow + 4).trimmed());
            if (::symlink(target.constData(), QFile::encodeName(link).constData()) != 0)
                fail(QStringLiteral("cannot make link ") + link);
            continue;
        }

        QString text;
        bool hasText = false;
        const qsizetype equals = line.indexOf(QLatin1String(" = "));
        if (equals > 0) {
            text = line.mid(equals + 3);
            line = line.left(equals).trimmed();
            hasText = true;
        }

        QString name;
        if (line.startsWith(u'"')) {
            const qsizetype close = line.indexOf(u'"', 1);
            if (close < 0)
                fail(QStringLiteral("unclosed quote: ") + line);
            name = line.mid(1, close - 1);
            line = line.mid(close + 1);
        } else {
            name = line.section(u' ', 0, 0);
            line = line.section(u' ', 1);
        }
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        qint64 size = -1;
        std::optional<QDateTime> modified;
        std::optional<mode_t> mode;
        for (const QString& word : words) {
            if (word.startsWith(QLatin1String("size=")))
                size = word.mid(5).toLongLong();
            else if (word.startsWith(QLatin1String("mtime=")))
                modified = QDateTime::fromString(word.mid(6), Qt::ISODate);
            else if (word.startsWith(QLatin1String("mode=")))
                mode = mode_t(word.mid(5).toUInt(nullptr, 8));
            else
                fail(QStringLiteral("unknown attribute ") + word);
        }

        const QString path = root + u'/' + name;
        if (name.endsWith(u'/')) {
            if (!QDir().mkpath(path))
                fail(QStringLiteral("cannot make folder ") + path);
        } else {
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                fail(QStringLiteral("cannot write ") + path);
            if (hasText)
                file.write(text.toUtf8());
            if (size >= 0)
                file.resize(size);
            file.close();
        }
        if (modified)
            setModified(path, *modified);
        if (mode)
            modes.append({path, *mode});
    }
    for (const auto& [path, mode] : modes)
        ::chmod(QFile::encodeName(path).constData(), mode);
}

} // namespace TreeBuilder

TempTree::TempTree(const QString& description)
{
    if (!description.isEmpty())
        TreeBuilder::build(root(), description);
}

namespace {
// Makes every folder below `folder` writable again, so it can be removed.
void unlock(const QString& folder)
{
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    const QStringList children = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& child : children)
        unlock(folder + u'/' + child);
}
} // namespace

TempTree::~TempTree()
{
    unlock(root());
}

QString TempTree::root() const
{
    return m_dir.path();
}

QString TempTree::path(const QString& relative) const
{
    return relative.isEmpty() ? root() : root() + u'/' + relative;
}

void TempTree::add(const QString& description)
{
    TreeBuilder::build(root(), description);
}
