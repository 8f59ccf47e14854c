#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <functional>
#include <memory>

class QSocketNotifier;

// One inotify instance for the whole process, on the main thread. Each
// subscription watches one folder for entries created, deleted or moved, and
// for the folder itself being deleted or moved; a subscription that asks for
// content changes also hears of entries changed in their attributes or closed
// after writing. Subscriptions to the same folder share one kernel watch,
// which carries the union of what they asked for; each subscriber hears only
// its own kinds. Events that arrive together reach each subscriber as one call.
class FolderEvents : public QObject {
    Q_OBJECT
public:
    using Token = quint64;

    static FolderEvents& shared();

    enum class Changes { entries, entriesAndContent };

    // Starts watching; returns 0 when the folder cannot be watched.
    Token subscribe(const QString& folder, std::function<void()> onChange, Changes changes = Changes::entries);
    void unsubscribe(Token token);

    // Holds back the events of `folder` while it lives, for a batch of changes
    // the program makes there itself: thousands of renames would queue an
    // event each (and can overflow the queue, which reloads every watched
    // folder). When it ends, the folder is watched again and each of its
    // subscribers hears once, on the next turn of the event loop.
    class Pause {
    public:
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        friend class FolderEvents;
        Pause(QString folder, quint32 mask, QList<Token> tokens);
        QString m_folder;
        quint32 m_mask;
        QList<Token> m_tokens;
    };
    // Null when nothing watches the folder.
    [[nodiscard]] std::unique_ptr<Pause> pause(const QString& folder);

    // Number of kernel watches held (for tests).
    int watchCount() const { return int(m_tokensByWatch.size()); }

private:
    FolderEvents();
    ~FolderEvents() override;
    void readEvents();
    void resume(const QString& folder, quint32 mask, const QList<Token>& tokens);

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    Token m_nextToken = 1;
    struct Subscription {
        int watch;
        quint32 mask; // the inotify events this subscriber hears
        std::function<void()> onChange;
    };
    QHash<Token, Subscription> m_subscriptions;
    QHash<int, QSet<Token>> m_tokensByWatch;
};
