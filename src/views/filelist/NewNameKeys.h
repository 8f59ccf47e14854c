#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class PaneState;
class QKeyEvent;
class QWidget;
class RenameField;

// The keys typed while a new item's name field is on its way (New Folder and
// New File make the item on the pool, then rename it in place): from the
// moment the pane expects the rename, every key typed without Ctrl, Alt or
// Meta is held, wherever the keyboard is, and typed into the item's name
// field, in order, once it has opened and selected the name; those of a
// second New Folder typed meanwhile go to that folder's field. A creation
// that fails drops its keys, and so does a rename that never begins (the
// item shown nowhere). A click anywhere, or the keyboard moving out of the
// pane's list, ends the holding: what was held is dropped, and later keys
// go where they would. Shortcuts are never held: a Ctrl combination runs at
// once. Nor are the keys typed into a name field that is open and ready and
// that no held keys wait for (an earlier item's, whose keys went in): the
// next item's field opens only once that one closes. Main thread.
class NewNameKeys : public QObject {
    Q_OBJECT
public:
    // Watches `pane` for the renames it expects; `list` is the pane's list,
    // which holds the name fields.
    NewNameKeys(PaneState& pane, QWidget& list);
    ~NewNameKeys() override;

    // Whether keys are held now.
    bool isHolding() const { return !m_creations.isEmpty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The keys typed after one New Folder or New File, up to the next.
    struct Creation {
        quint64 expected = 0;
        bool settled = false;
        std::optional<QString> url; // the item made, once settled
        QList<std::shared_ptr<QKeyEvent>> keys;
    };

    void expect(quint64 expected);
    void settle(quint64 expected, const std::optional<QString>& url);
    // Types the first creation's keys into its field once it is ready, or
    // drops them when its rename no longer comes; then the next.
    void deliver();
    // The pane's name field for `url` that has the keyboard and is ready.
    RenameField* readyField(const QString& url) const;
    void focusChanged(QWidget* now);
    bool isInList(const QWidget* widget) const;
    bool isTypingElsewhere() const;
    void stopHolding();
    void follow();

    PaneState& m_pane;
    QWidget& m_list;
    QList<Creation> m_creations;
    QList<QPointer<RenameField>> m_watched; // the fields whose readiness is followed
    bool m_filtering = false;
    bool m_typing = false; // delivering held keys: the filter lets them pass
};
