#pragma once

#include "support/concurrency/Async.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

// What the built-in favorites' folders are, as last found off the main
// thread: the home folder's user folders may be links onto a share that does
// not answer, so `Place::favorites()` never looks at them itself. Each look
// asks again in the background (unless the answer to an earlier one is still
// awaited), so that a folder made or removed since shows at a later look;
// an answer that changes what is known is told through `changed`. Main thread.
class StandardFolders : public QObject {
    Q_OBJECT
public:
    struct Presence {
        bool exists = false;   // something is there (a final link followed)
        bool isFolder = false; // and it is a folder
        bool operator==(const Presence&) const = default;
    };

    static StandardFolders& shared();

    // What was last found at `path`; none before the first answer.
    std::optional<Presence> presence(const QString& path);
    // Whether an answer is awaited (tests).
    bool isAsking() const { return !m_asking.isEmpty(); }
    // Forgets what was found, and every answer still awaited (tests).
    void forget();

signals:
    // An answer changed what is known of a folder.
    void changed();

private:
    using QObject::QObject;

    QHash<QString, Presence> m_known;
    QSet<QString> m_asking;
    Async::Generation m_answers;
    Async::Generation::Token m_current = m_answers.next(); // the answers that count, until forget()
};
