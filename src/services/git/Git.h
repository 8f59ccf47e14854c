#pragma once

#include "services/git/RepoStatus.h"

#include <QObject>
#include <optional>

// The process-wide git service: the status of the repository that holds a
// folder, and the switch that hides git-ignored items. Main thread only.
class Git : public QObject {
    Q_OBJECT
public:
    static Git& shared();

    // The git program to run, found once on PATH; nothing when git is not
    // installed (git features are then off). Any thread.
    static std::optional<QString> executable();

    // The last status read for the repository holding `folder`; nothing
    // outside a repository or before the first read.
    std::optional<RepoStatus> status(const QString& folder) const;

    // Re-reads the status of the repository holding `folder` in the background.
    void refresh(const QString& folder);

    bool hidesIgnored() const { return m_hidesIgnored; }
    void setHidesIgnored(bool hides);

signals:
    void hidesIgnoredChanged();
    void reposChanged();

private:
    Git();
    bool m_hidesIgnored = false;
};
