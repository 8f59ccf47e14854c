#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

// What every undo manager of the process tells once it has undone or
// redone a step (after the step's handlers ran, and the work they started
// has answered): `UndoManager::notices()`.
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
// - An operation whose answer comes later announces its step at once
//   (`expectStep`) and lands it when it answers (`Expected::land`): the step
//   counts for `canUndo`/`canRedo` and its name for the menus meanwhile, and
//   undo() and redo() called while any announced step is on its way wait
//   for every one to land (or be withdrawn), then run in the order they were
//   called. Steps announced by the handlers of one undo or redo land together
//   as that undo's (or redo's) one opposite group, in the order announced.
//   An undo (or redo) asked while an announced step was on top of its side
//   is that step's: when the step lands nothing (withdrawn, or registering
//   nothing), the request is spent on it and the step below stays.
// Main thread only.
class UndoManager : public QObject {
    Q_OBJECT
public:
    using Notices = UndoNotices;
    static Notices& notices();

    explicit UndoManager(QObject* parent = nullptr);
    ~UndoManager() override;

    // Whether an undo or a redo is running its handlers now.
    enum class Direction { normal, undoing, redoing };

    // A step announced by `expectStep`, to be landed once its operation has
    // answered. Dropped without landing (the operation changed nothing), it
    // is withdrawn. Copies are not made; moves hand it on.
    class Expected {
    public:
        Expected() = default;
        Expected(Expected&& other) noexcept;
        Expected& operator=(Expected&& other) noexcept;
        Expected(const Expected&) = delete;
        Expected& operator=(const Expected&) = delete;
        ~Expected();

        // Runs `registering` (its registrations become the step announced) and
        // lets waiting undos and redos go on. A part of a step that others
        // share (the handlers of one undo) runs once all of them have landed,
        // so `registering` holds what it needs by value. Once; without a
        // manager (none given, or gone) it does nothing.
        void land(const std::function<void()>& registering);
        // Withdraws the step: the operation registers nothing.
        void withdraw();
        // The manager it was announced on, while it lives and the step is on its way.
        UndoManager* manager() const;
        // Where the step lands: the side of the undo or redo that announced it.
        Direction direction() const { return m_direction; }

    private:
        friend class UndoManager;
        Expected(UndoManager* manager, quint64 part, Direction direction)
            : m_manager(manager), m_part(part), m_direction(direction) {}

        QPointer<UndoManager> m_manager;
        quint64 m_part = 0;
        Direction m_direction = Direction::normal;
    };

    // Announces a step named `name` that an operation will register when it
    // answers. Announced while an undo or redo runs its handlers, it joins
    // that undo's (or redo's) opposite group.
    Expected expectStep(const QString& name);
    // Whether an announced step is on its way, or an undo or redo waits for one.
    bool isWaiting() const { return !m_pending.isEmpty() || !m_requests.isEmpty(); }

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
    // Undoes the step `stepID` (an `undoStepID()`), only while it is the step
    // on top when the undo runs (after the steps on their way have landed).
    void undoStep(quint64 stepID);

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

    // One part of an announced step: what it registers once it has landed.
    struct PendingPart {
        quint64 id = 0;
        std::function<void()> registering;
        bool settled = false;
    };
    // An announced step: its parts (one, or every one the handlers of an
    // undo or redo announced), complete once every part has settled.
    struct PendingStep {
        Direction direction = Direction::normal;
        QString name;
        QList<PendingPart> parts;
        bool sealed = true;
        quint64 id = 0;
    };
    // An undo or redo called while steps were on their way.
    struct Request {
        bool undo = true;
        quint64 stepID = 0; // 0: whatever is on top
        // The step on its way that was on top of its side when asked (0: none).
        // When it lands nothing, the one request asked for it is dropped, so
        // the step below is never undone in its place.
        quint64 awaited = 0;
    };

    Group* openGroup();
    Group freshGroup(const QString& name = {});
    void closeGroup();
    // Runs the top group; false when there is none.
    bool runTop(QList<Group>& from, State state);
    // Tells the observers of every undo manager of an undo or redo done.
    void tell(State done);
    void undoNow();
    void redoNow();
    // A part landed or was withdrawn.
    void settle(quint64 part, std::function<void()> registering);
    // Registers the steps whose parts have all settled, in the order announced.
    void landSettled();
    void runRequests();
    // The newest step on its way to the undo side (or the redo side).
    const PendingStep* newestPending(bool undoSide) const;
    // A request asked now, waiting for the step on its way on its side.
    Request waitingRequest(bool undo, quint64 stepID) const;
    // The step on its way `step` has landed, as a group or (`landed` false) as nothing.
    void tellRequests(quint64 step, bool landed);

    QList<Group> m_undoStack;
    QList<Group> m_redoStack;
    std::optional<Group> m_open;   // the group being registered into
    int m_explicitLevel = 0;
    bool m_implicitOpen = false;
    bool m_closeScheduled = false;
    State m_state = State::normal;
    quint64 m_lastGroupID = 0;
    QList<PendingStep> m_pending;
    std::optional<qsizetype> m_collecting; // the step the running handlers announce into
    quint64 m_lastPartID = 0;
    quint64 m_lastPendingID = 0;
    QList<Request> m_requests;
    bool m_requestsScheduled = false;
};
