#pragma once

#include "records/Session.h"
#include "support/concurrency/TaskOwner.h"

#include <QList>
#include <QObject>
#include <QString>

class WindowState;

// The saved window layouts, by name: one store for the process, read from
// workspaces.json when first used and rewritten whole after every save and
// delete. A file that exists but cannot be read or decoded leaves the list
// empty and is moved aside ("workspaces.json.corrupt-<time>") before the next
// write, so its workspaces are never overwritten. Main thread only.
class Workspaces : public QObject {
    Q_OBJECT
public:
    struct Workspace {
        QString name;
        Session session;

        const QString& id() const { return name; }
        bool operator==(const Workspace&) const = default;
    };

    // $XDG_DATA_HOME/Tollin/workspaces.json, created on first use.
    static Workspaces& shared();
    // A store on the file `fileURL` (tests).
    explicit Workspaces(QString fileURL, QObject* parent = nullptr);
    ~Workspaces() override;

    // In file order after loading, by name after every save.
    const QList<Workspace>& all() const { return m_all; }
    // Notifies only when the list changes.
    void setAll(const QList<Workspace>& all);

    // Replaces any workspace of the same name ignoring case, sorts by name and
    // writes; false when the file could not be written.
    bool save(const Workspace& workspace);
    // Removes the workspaces of exactly that name and writes, also when none was removed.
    // ("delete" is a C++ keyword.)
    void deleteWorkspace(const QString& name);

    // Takes the window's layout now, asks for a name in the front window and
    // saves it with a toast; returns at once.
    void saveCurrent(WindowState& from);
    // Replaces the window's layout by the workspace's as one undoable step
    // "Open Workspace", with a toast, and hands focus to the file list. When
    // a shell of the window runs a command, asks first; the shells of the
    // replaced tabs end.
    void open(const Workspace& workspace, WindowState& in);

    const QString& fileURL() const { return m_fileURL; }

signals:
    void allChanged();

private:
    void load();
    bool write();

    QString m_fileURL;
    QList<Workspace> m_all;
    // The file on disk could not be used: keep it aside before replacing it.
    bool m_setAsideBeforeWrite = false;
    // The questions asked before saving or opening, kept until answered.
    TaskOwner m_questions;
};
