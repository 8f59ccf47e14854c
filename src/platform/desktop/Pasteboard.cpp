#include "platform/desktop/Pasteboard.h"

#include "platform/desktop/XSelection.h"
#include "platform/files/FileURI.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

QClipboard* systemClipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

Pasteboard& Pasteboard::general()
{
    static Pasteboard* pasteboard = new Pasteboard;
    return *pasteboard;
}

Pasteboard::Pasteboard()
{
    if (QClipboard* clipboard = systemClipboard()) {
        connect(clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            if (mode != QClipboard::Clipboard)
                return;
            m_files.reset();
            noticeChange();
        });
    }
}

const QMimeData* Pasteboard::current() const
{
    if (QClipboard* clipboard = systemClipboard()) {
        // An empty clipboard is told by the server at once. Asking Qt's clipboard
        // first lists the image types it can read, loading every image plug-in.
        if (!XSelection::hasOwner("CLIPBOARD").value_or(true))
            return nullptr;
        return clipboard->mimeData(QClipboard::Clipboard);
    }
    return m_inProcess.get();
}

void Pasteboard::noticeChange()
{
    // Our own write announces itself too: it is counted when written.
    if (m_holdsOwnWrite && m_written && current() == m_written.data())
        return;
    m_holdsOwnWrite = false;
    ++m_changeCount;
}

qint64 Pasteboard::changeCount()
{
    // A change no signal reported (another application took the clipboard meanwhile).
    if (m_holdsOwnWrite && !(m_written && current() == m_written.data())) {
        m_holdsOwnWrite = false;
        ++m_changeCount;
    }
    return m_changeCount;
}

void Pasteboard::setMimeData(QMimeData* data)
{
    ++m_changeCount;
    m_files.reset();
    m_written = data;
    m_holdsOwnWrite = true;
    if (QClipboard* clipboard = systemClipboard())
        clipboard->setMimeData(data, QClipboard::Clipboard);
    else
        m_inProcess.reset(data);
}

void Pasteboard::writeFileURLs(const QList<QString>& paths)
{
    setMimeData(mimeDataForFiles(paths).release());
}

void Pasteboard::writeString(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    setMimeData(data);
}

QString Pasteboard::readString() const
{
    const QMimeData* data = current();
    return data ? data->text() : QString();
}

QList<QString> Pasteboard::readFileURLs() const
{
    // Asking the X server who owns the clipboard, and the owner for its
    // formats, is a round trip each: menus and empty folders ask often, so the
    // answer stands until the clipboard reports a change.
    if (!m_files)
        m_files = filesIn(current());
    return *m_files;
}

bool Pasteboard::canReadFileURLs() const
{
    return !readFileURLs().isEmpty();
}

std::unique_ptr<QMimeData> Pasteboard::mimeDataForFiles(const QList<QString>& paths)
{
    QByteArray uriList;
    QByteArray copied = "copy";
    for (const QString& path : paths) {
        const QByteArray uri = FileURI::fromPath(path).toLatin1();
        uriList += uri + "\r\n";
        copied += '\n' + uri;
    }
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromLatin1(uriListType), uriList);
    data->setData(QString::fromLatin1(copiedFilesType), copied);
    return data;
}

QList<QString> Pasteboard::filesIn(const QMimeData* data)
{
    QList<QString> paths;
    if (!data)
        return paths;
    // GNOME's list begins with "copy" or "cut"; the URI list may hold comments.
    const QString copiedType = QString::fromLatin1(copiedFilesType);
    QList<QByteArray> lines;
    if (data->hasFormat(copiedType)) {
        lines = data->data(copiedType).split('\n');
        if (!lines.isEmpty())
            lines.removeFirst();
    } else {
        lines = data->data(QString::fromLatin1(uriListType)).split('\n');
    }
    for (QByteArray line : std::as_const(lines)) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (const std::optional<QString> path = FileURI::toPath(QString::fromUtf8(line)))
            paths.append(*path);
    }
    return paths;
}
