#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

// The program's file clipboard. Copy and Cut put the items on the desktop's
// clipboard (`Pasteboard`), where other applications can paste them too, as
// copies; Cut also remembers here which items were cut and the clipboard's
// change count right after. Paste takes the items back, learning whether they
// count as cut: only while nothing has written to the clipboard since the cut.
// Main thread only.
class Clipboard : public QObject {
    Q_OBJECT
public:
    // What a paste takes: the files on the clipboard and whether they were cut here.
    struct Taken {
        QList<QString> urls;
        bool isCut = false;

        bool operator==(const Taken&) const = default;
    };

    static Clipboard& shared();

    // Puts the items on the clipboard and ends a pending cut; an empty list does nothing.
    void copy(const QList<QString>& urls);
    // Puts the items on the clipboard and records them as cut; an empty list does nothing.
    void cut(const QList<QString>& urls);
    // The files on the clipboard, and whether they still count as cut. Ends any pending cut.
    Taken take();
    // Whether the clipboard holds at least one file.
    bool hasFiles() const;

    // The items cut last (normalised paths); empty when no cut is pending.
    const QSet<QString>& cutURLs() const { return m_cutURLs; }
    void setCutURLs(const QSet<QString>& urls);
    // The clipboard's change count right after the last cut; -1 before any.
    qint64 cutChangeCount() const { return m_cutChangeCount; }

    // The application became active again: a cut ends when the clipboard changed meanwhile.
    void applicationBecameActive();

signals:
    void cutURLsChanged();

private:
    Clipboard();

    QSet<QString> m_cutURLs;
    qint64 m_cutChangeCount = -1;
};
