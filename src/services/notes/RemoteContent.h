#pragma once

#include "platform/settings/Setting.h"
#include "support/ContentRuleList.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

// Web content in rendered notes: the switch that lets every note load images
// and the like from the web ("loadRemoteContent", off), and the rule list
// that note web views install to block every web load while it is off;
// and the notes allowed web content for this run alone.
// Main thread.
class RemoteContent : public QObject {
    Q_OBJECT
public:
    // The switch's declaration; the service follows changes made through it.
    struct Stored {
        Setting<bool> allowed; // "loadRemoteContent" (off)
    };
    static Stored& stored();
    static QList<SettingBase*> settings();

    static RemoteContent& shared();

    // Whether every note may load web content; stored on every write,
    // notifying only on a change.
    bool isAllowed() const { return m_isAllowed; }
    void setAllowed(bool allowed);

    // The notes allowed web content for the rest of this run (never stored).
    const QSet<QString>& allowedNotes() const { return m_allowedNotes; }
    // Notifies only when the set changes.
    void setAllowedNotes(const QSet<QString>& notes);
    // Allows the note for the rest of this run; notifies on every call.
    void allowOnce(const QString& note);
    // Whether the note may load web content: allowed everywhere, or for it.
    bool allows(const QString& note) const;

    // "TollinBlockRemote": one rule that blocks every "http:" and "https:"
    // load. Compiled on first use and kept; none when compiling fails (a later
    // call tries again).
    std::optional<ContentRuleList> blockingRules();

signals:
    void isAllowedChanged(bool allowed);
    void allowedNotesChanged();

private:
    RemoteContent();
    void adoptAllowed(bool allowed);

    bool m_isAllowed = false;
    QSet<QString> m_allowedNotes;
    std::optional<ContentRuleList> m_rules;
};
