#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

// What every undo manager of the process tells once it has undone or
// redone a step (after the step's handlers ran): `UndoManager::notices()`.
class UndoNotices : public QObject {
    Q_OBJECT
signals:
    void didUndo();
    void didRedo();
};

// A window's undo and redo stacks, with the behaviour actions rely on:
// - registerUndo() records a handler in the current group; setActionName()
//   names that group. Registrations made in one turn of the event loop form
//   one group (an implicit group closed when control returns to the loop),
//   unless explicit beginUndoGrouping()/endUndoGrouping() calls group them.
// - undo() runs the top group's handlers, last registered first. What they
//   register meanwhile becomes the redo group, under the same action name;
//   redo() does the converse. The handlers run inside a group of their own,
//   so grouping they do themselves nests in it. A registration outside undo
//   and redo empties the redo stack.
// - A handler whose work ends later (a background job) reads `direction()`
//   when it runs and hands it to `registerAs()` once the work has ended: what
//   that registers then goes where the handler's own registrations would have
//   gone (one more group on the redo stack after an undo, on the undo stack
//   after a redo, neither emptying the other).
// Main thread only.
class UndoManager : public QObject {
    Q_OBJECT
public:
    using Notices = UndoNotices;
    static Notices& notices();

    explicit UndoManager(QObject* parent = nullptr);
    ~UndoManager() override;

    // `target` (optional) is what the handler acts on: when it is destroyed the
    // handler is skipped, and removeAllActions(target) drops its handlers.
    void registerUndo(std::function<void()> handler, QObject* target = nullptr);
    void setActionName(const QString& name);

    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const { return m_explicitLevel; }

    bool canUndo() const;
    bool canRedo() const;
    QString undoActionName() const;
    QString redoActionName() const;
    // The identity of the step undo() would undo now (0: none). Every group
    // gets a fresh one when it opens, so a later step of the same name differs.
    quint64 undoStepID() const;
    // "Undo" or "Undo <name>", and the same for redo, for menus.
    QString undoMenuItemTitle() const;
    QString redoMenuItemTitle() const;

    bool isUndoing() const { return m_state == State::undoing; }
    bool isRedoing() const { return m_state == State::redoing; }

    void undo();
    void redo();

    // Whether an undo or a redo is running its handlers now.
    enum class Direction { normal, undoing, redoing };
    Direction direction() const;
    // Runs `registering`, whose registrations form one group named `name` on
    // the side `direction` stands for: the redo stack for `undoing`, the undo
    // stack for `redoing` (the redo stack kept); for `normal`, or while a
    // group is open or an undo or redo runs, they go wherever they would.
    void registerAs(Direction direction, const QString& name, const std::function<void()>& registering);

    void removeAllActions();
    void removeAllActions(QObject* target);

    // Closes the implicit group of this event-loop turn now (normally done by the loop).
    void closeImplicitGroup();

signals:
    // The stacks or their action names changed.
    void changed();

private:
    struct Action {
        std::function<void()> handler;
        QPointer<QObject> target;
        bool hasTarget = false;
    };
    struct Group {
        QList<Action> actions;
        QString name;
        quint64 id = 0;
    };
    enum class State { normal, undoing, redoing };

    Group* openGroup();
    Group freshGroup(const QString& name = {});
    void closeGroup();
    // Runs the top group; false when there is none.
    bool runTop(QList<Group>& from, State state);

    QList<Group> m_undoStack;
    QList<Group> m_redoStack;
    std::optional<Group> m_open;   // the group being registered into
    int m_explicitLevel = 0;
    bool m_implicitOpen = false;
    bool m_closeScheduled = false;
    State m_state = State::normal;
    quint64 m_lastGroupID = 0;
};
