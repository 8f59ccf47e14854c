/*
 * Keeps undo and redo history as two stacks of groups, each group holding the handlers that
 * reverse one step. Registrations gather in one open group, which closes on the next event loop
 * turn, or at the end of an explicit grouping. Running a group collects what its handlers register
 * into a group for the opposite stack, with `m_state` deciding where a closed group goes. Work
 * that finishes later is announced with `expectStep` and kept in `m_pending` until its `Expected`
 * lands or is withdrawn. Undo and redo asked for while work is awaited queue in `m_requests` and
 * run once nothing is pending.
 */
#include "support/UndoManager.h"

#include <QTimer>

#include <algorithm>
#include <utility>

UndoManager::UndoManager(QObject* parent)
    : QObject(parent)
{
}

UndoManager::~UndoManager() = default;

UndoManager::Group UndoManager::freshGroup(const QString& name)
{
    // Ids start at 1 and only grow, which leaves 0 to mean "no step" and lets `landSettled`
    // recognise newer groups.
    return Group{{}, name, ++m_lastGroupID};
}

UndoManager::Group* UndoManager::openGroup()
{
    if (!m_open) {
        m_open = freshGroup();
        // Inside an explicit group, an undo or a redo, whoever opened the group closes it, so no
        // timer is wanted.
        if (m_explicitLevel == 0 && m_state == State::normal) {
            m_implicitOpen = true;
            // One timer serves the whole turn, even if an explicit group closes this one and
            // another implicit group opens before it fires.
            if (!m_closeScheduled) {
                m_closeScheduled = true;
                QTimer::singleShot(0, this, [this] {
                    m_closeScheduled = false;
                    closeImplicitGroup();
                });
            }
        }
    }
    return &*m_open;
}

void UndoManager::closeGroup()
{
    if (!m_open)
        return;
    // Moved out and reset first, so the manager has no open group by the time `changed` is
    // emitted.
    Group group = std::move(*m_open);
    m_open.reset();
    m_implicitOpen = false;
    // A group without actions would be an undo that does nothing, so it is dropped without a
    // signal.
    if (group.actions.isEmpty())
        return;
    if (m_state == State::undoing) {
        m_redoStack.append(std::move(group));
    } else {
        m_undoStack.append(std::move(group));
        // A new user step makes the redo history obsolete. A redo also appends to the undo stack,
        // but must keep the steps that are still to be redone.
        if (m_state == State::normal)
            m_redoStack.clear();
    }
    emit changed();
}

void UndoManager::closeImplicitGroup()
{
    if (m_implicitOpen && m_explicitLevel == 0)
        closeGroup();
}

void UndoManager::registerUndo(std::function<void()> handler, QObject* target)
{
    Group* group = openGroup();
    // The flag records that a target was given, so `runTop` can tell an action without a target
    // from one whose target is gone.
    group->actions.append(Action{std::move(handler), target, target != nullptr});
    // Done now and not left to `closeGroup`, so that `canRedo` is right within the same turn.
    if (m_state == State::normal && !m_redoStack.isEmpty()) {
        m_redoStack.clear();
        emit changed();
    }
}

void UndoManager::setActionName(const QString& name)
{
    if (m_open) {
        // With no group open, the name goes to the newest finished step instead.
        m_open->name = name;
    } else if (m_state == State::normal && !m_undoStack.isEmpty()) {
        m_undoStack.last().name = name;
        emit changed();
    }
}

void UndoManager::beginUndoGrouping()
{
    if (m_explicitLevel == 0) {
        // An explicit group starts fresh; registrations already made in this turn stand alone.
        closeImplicitGroup();
        openGroup();
        // `openGroup` has just marked the group implicit, since the level is still 0. Clearing the
        // mark keeps the timer from closing it and keeps it out of `canUndo` until it is finished.
        m_implicitOpen = false;
    }
    ++m_explicitLevel;
}

void UndoManager::endUndoGrouping()
{
    // An end without a matching begin is ignored.
    if (m_explicitLevel == 0)
        return;
    if (--m_explicitLevel == 0)
        closeGroup();
}

bool UndoManager::canUndo() const
{
    return !m_undoStack.isEmpty() || (m_implicitOpen && m_open && !m_open->actions.isEmpty())
           || newestPending(true) != nullptr;
}

bool UndoManager::canRedo() const
{
    return !m_redoStack.isEmpty() || newestPending(false) != nullptr;
}

QString UndoManager::undoActionName() const
{
    // A step on its way lands on top.
    if (const PendingStep* pending = newestPending(true))
        return pending->name;
    if (m_implicitOpen && m_open && !m_open->actions.isEmpty())
        return m_open->name;
    return m_undoStack.isEmpty() ? QString() : m_undoStack.last().name;
}

// Pending steps are left out, as they have no group and so no id until they land. The id of an
// open implicit group stays the same when it closes.
quint64 UndoManager::undoStepID() const
{
    if (m_implicitOpen && m_open && !m_open->actions.isEmpty())
        return m_open->id;
    return m_undoStack.isEmpty() ? 0 : m_undoStack.last().id;
}

QString UndoManager::redoActionName() const
{
    if (const PendingStep* pending = newestPending(false))
        return pending->name;
    return m_redoStack.isEmpty() ? QString() : m_redoStack.last().name;
}

QString UndoManager::undoMenuItemTitle() const
{
    const QString name = undoActionName();
    return name.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo ") + name;
}

QString UndoManager::redoMenuItemTitle() const
{
    const QString name = redoActionName();
    return name.isEmpty() ? QStringLiteral("Redo") : QStringLiteral("Redo ") + name;
}

bool UndoManager::runTop(QList<Group>& from, State state)
{
    if (from.isEmpty())
        return false;
    Group group = from.takeLast();
    const State previous = m_state;
    m_state = state;
    m_open = freshGroup(group.name);
    // Steps the handlers announce land together, as this undo's (or redo's) opposite.
    const std::optional<qsizetype> collecting = m_collecting;
    // Kept as an index, because the list can grow or shrink while handlers run; `landSettled`
    // adjusts it when an earlier entry goes.
    m_collecting = m_pending.size();
    m_pending.append(PendingStep{state == State::undoing ? Direction::undoing : Direction::redoing, group.name, {}, false,
                                 ++m_lastPendingID});
    // The handlers run inside a group of their own, so grouping they do nests in it.
    const int level = m_explicitLevel;
    m_explicitLevel = level + 1;
    // Last registered runs first, so each handler finds the state its own change left behind.
    for (auto it = group.actions.crbegin(); it != group.actions.crend(); ++it) {
        if (it->hasTarget && !it->target)
            continue;
        it->handler();
    }
    // Parts that answered at once join the handlers' own registrations.
    PendingStep& announced = m_pending[*m_collecting];
    // True as well for a step with no parts, which is the ordinary case of handlers that finish at
    // once.
    const bool answered = std::all_of(announced.parts.cbegin(), announced.parts.cend(),
                                      [](const PendingPart& part) { return part.settled; });
    if (answered) {
        const PendingStep step = m_pending.takeAt(*m_collecting);
        // The group is still open here, so these registrations end up in the same opposite step.
        for (const PendingPart& part : step.parts) {
            if (part.registering)
                part.registering();
        }
    } else {
        // No more parts can join from here on, and `landSettled` may complete the step once the
        // last one settles.
        announced.sealed = true;
    }
    m_collecting = collecting;
    m_explicitLevel = level;
    closeGroup(); // the handlers' registrations form the opposite group, same name
    // Restored after `closeGroup`, which reads the state to choose the stack.
    m_state = previous;
    emit changed();
    // Observers hear of the undo once its work has answered.
    if (answered)
        tell(state);
    return true;
}

void UndoManager::tell(State done)
{
    if (done == State::undoing)
        emit notices().didUndo();
    else if (done == State::redoing)
        emit notices().didRedo();
}

UndoManager::Notices& UndoManager::notices()
{
    static Notices* shared = new Notices; // kept for the life of the process
    return *shared;
}

UndoManager::Request UndoManager::waitingRequest(bool undo, quint64 stepID) const
{
    // Ties a plain request to the step the user saw on top. A request for a given step id needs no
    // such tie, as the id is compared when it runs.
    const PendingStep* onTop = stepID == 0 ? newestPending(undo) : nullptr;
    return Request{undo, stepID, onTop ? onTop->id : 0};
}

void UndoManager::undo()
{
    if (m_explicitLevel > 0)
        return;
    if (isWaiting()) {
        m_requests.append(waitingRequest(true, 0));
        return;
    }
    undoNow();
}

void UndoManager::redo()
{
    if (m_explicitLevel > 0)
        return;
    if (isWaiting()) {
        m_requests.append(waitingRequest(false, 0));
        return;
    }
    redoNow();
}

void UndoManager::undoStep(quint64 stepID)
{
    if (m_explicitLevel > 0 || stepID == 0)
        return;
    if (isWaiting()) {
        m_requests.append(waitingRequest(true, stepID));
        return;
    }
    // Does nothing if another step has come on top since, so an old id cannot undo the wrong work.
    if (undoStepID() == stepID)
        undoNow();
}

void UndoManager::undoNow()
{
    // Puts this turn's registrations on the stack first, so they are what gets undone.
    closeImplicitGroup();
    runTop(m_undoStack, State::undoing);
}

void UndoManager::redoNow()
{
    closeImplicitGroup();
    runTop(m_redoStack, State::redoing);
}

UndoManager::Expected UndoManager::expectStep(const QString& name)
{
    const quint64 part = ++m_lastPartID;
    Direction side = Direction::normal;
    // Announced by a running undo or redo handler, the part joins that step, so several parts land
    // as one opposite step under its name. Elsewhere it forms a step of its own, sealed from the
    // start.
    if (m_collecting && m_state != State::normal) {
        PendingStep& step = m_pending[*m_collecting];
        step.parts.append(PendingPart{part, {}, false});
        side = step.direction;
    } else {
        m_pending.append(PendingStep{Direction::normal, name, {PendingPart{part, {}, false}}, true, ++m_lastPendingID});
    }
    emit changed();
    return Expected(this, part, side);
}

void UndoManager::settle(quint64 part, std::function<void()> registering)
{
    for (PendingStep& step : m_pending) {
        for (PendingPart& each : step.parts) {
            // A part settles once; a second call for the same id finds nothing to do.
            if (each.id == part && !each.settled) {
                each.settled = true;
                each.registering = std::move(registering);
                landSettled();
                // `landSettled` removes entries from the list being walked, so the loops must not
                // go on.
                return;
            }
        }
    }
}

void UndoManager::landSettled()
{
    bool landed = false;
    for (qsizetype i = 0; i < m_pending.size();) {
        const PendingStep& step = m_pending[i];
        const bool complete = step.sealed && std::all_of(step.parts.cbegin(), step.parts.cend(),
                                                        [](const PendingPart& part) { return part.settled; });
        // Steps land in the order they complete, not the order they were announced; an unfinished
        // one does not hold back those after it.
        if (!complete) {
            ++i;
            continue;
        }
        const PendingStep done = m_pending.takeAt(i);
        // Taking an entry out moves later ones down: with 2 collecting and 0 removed, the
        // collecting step is now at 1.
        if (m_collecting && *m_collecting > i)
            --*m_collecting;
        landed = true;
        const auto registerParts = [&done] {
            for (const PendingPart& part : done.parts) {
                if (part.registering)
                    part.registering();
            }
        };
        // Any group made from here on has a higher id. If the last id was 7, a top group with id 8
        // shows that the step landed; withdrawn parts register nothing and leave the top at 7 or
        // below.
        const quint64 groupsBefore = m_lastGroupID;
        // A reference to the live stack, so the check after registering sees what was added.
        const QList<Group>& side = done.direction == Direction::undoing ? m_redoStack : m_undoStack;
        if (done.direction == Direction::normal) {
            // One step, however many registrations its parts make.
            beginUndoGrouping();
            registerParts();
            endUndoGrouping();
        } else {
            registerAs(done.direction, done.name, registerParts);
            tell(done.direction == Direction::undoing ? State::undoing : State::redoing);
        }
        tellRequests(done.id, !side.isEmpty() && side.last().id > groupsBefore);
    }
    if (landed)
        emit changed();
    if (m_pending.isEmpty() && !m_requests.isEmpty() && !m_requestsScheduled) {
        // On the next turn: the operation that landed finishes its own work first.
        m_requestsScheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_requestsScheduled = false;
            runRequests();
        });
    }
}

void UndoManager::tellRequests(quint64 step, bool landed)
{
    bool spent = landed;
    for (qsizetype i = 0; i < m_requests.size();) {
        Request& request = m_requests[i];
        if (request.awaited != step) {
            ++i;
            continue;
        }
        // The step is settled either way, so requests that remain act on whatever is on top when
        // they run.
        request.awaited = 0;
        // The first undo (or redo) asked for a step that changed nothing is spent on it.
        if (!spent) {
            // Say two undos wait for a step that is then withdrawn: the first is removed, the
            // second stays. Without this, the first would undo an older step the user did not
            // mean.
            spent = true;
            m_requests.removeAt(i);
            continue;
        }
        ++i;
    }
}

void UndoManager::runRequests()
{
    // Checked before each request, because an undo may announce new work; the rest then wait until
    // that lands.
    while (m_pending.isEmpty() && !m_requests.isEmpty() && m_explicitLevel == 0) {
        const Request request = m_requests.takeFirst();
        if (!request.undo)
            redoNow();
        else if (request.stepID == 0 || undoStepID() == request.stepID)
            undoNow();
    }
}

const UndoManager::PendingStep* UndoManager::newestPending(bool undoSide) const
{
    for (auto it = m_pending.crbegin(); it != m_pending.crend(); ++it) {
        // The step that running handlers announce into is the undo or redo itself, not a step.
        if (!it->sealed)
            continue;
        // Ordinary steps and redos land on the undo stack, undos on the redo stack.
        const bool toUndo = it->direction != Direction::undoing;
        if (toUndo == undoSide)
            return &*it;
    }
    return nullptr;
}

UndoManager::Expected::Expected(Expected&& other) noexcept
    : m_manager(std::move(other.m_manager)), m_part(std::exchange(other.m_part, 0)), m_direction(other.m_direction)
{
    other.m_manager.clear();
}

UndoManager::Expected& UndoManager::Expected::operator=(Expected&& other) noexcept
{
    if (this != &other) {
        // The part held so far is settled as empty first; otherwise its step would stay pending
        // and block queued requests.
        withdraw();
        m_manager = std::move(other.m_manager);
        other.m_manager.clear();
        m_part = std::exchange(other.m_part, 0);
        m_direction = other.m_direction;
    }
    return *this;
}

UndoManager::Expected::~Expected()
{
    withdraw();
}

void UndoManager::Expected::land(const std::function<void()>& registering)
{
    // Part 0 marks a spent object. Setting it before the call means the destructor, or a second
    // `land`, settles nothing again.
    const quint64 part = std::exchange(m_part, 0);
    if (m_manager && part != 0)
        m_manager->settle(part, registering);
    m_manager.clear();
}

void UndoManager::Expected::withdraw()
{
    const quint64 part = std::exchange(m_part, 0);
    // An empty handler completes the part without registering anything, so work that failed or was
    // dropped does not keep its step waiting.
    if (m_manager && part != 0)
        m_manager->settle(part, {});
    m_manager.clear();
}

UndoManager* UndoManager::Expected::manager() const
{
    // Null once the part has landed, been withdrawn or been moved to another object.
    return m_part != 0 ? m_manager.data() : nullptr;
}

UndoManager::Direction UndoManager::direction() const
{
    switch (m_state) {
    case State::undoing:
        return Direction::undoing;
    case State::redoing:
        return Direction::redoing;
    case State::normal:
        break;
    }
    return Direction::normal;
}

void UndoManager::registerAs(Direction direction, const QString& name, const std::function<void()>& registering)
{
    // With a group already open or an undo running, the registrations belong to that one and
    // simply join it.
    if (direction == Direction::normal || m_explicitLevel > 0 || m_state != State::normal) {
        registering();
        return;
    }
    // Has to happen while the state is still normal, or this turn's own actions would go to the
    // stack of the landing step.
    closeImplicitGroup();
    m_state = direction == Direction::undoing ? State::undoing : State::redoing;
    m_open = freshGroup(name);
    // Acts as an enclosing group, so begin and end calls made by `registering` nest and do not
    // close it early.
    m_explicitLevel = 1;
    registering();
    m_explicitLevel = 0;
    closeGroup();
    m_state = State::normal;
    emit changed();
}

void UndoManager::removeAllActions()
{
    m_undoStack.clear();
    m_redoStack.clear();
    m_requests.clear();
    m_open.reset();
    m_implicitOpen = false;
    // Ends any explicit grouping too; its later `endUndoGrouping` finds level 0 and does nothing.
    m_explicitLevel = 0;
    emit changed();
}

void UndoManager::removeAllActions(QObject* target)
{
    const auto strip = [target](QList<Group>& stack) {
        for (Group& group : stack)
            group.actions.removeIf([target](const Action& a) { return a.hasTarget && a.target == target; });
        // Groups left empty go as well, so that no undo or redo is spent on a step without
        // actions.
        stack.removeIf([](const Group& g) { return g.actions.isEmpty(); });
    };
    strip(m_undoStack);
    strip(m_redoStack);
    emit changed();
}
