#include "support/UndoManager.h"

#include <QTimer>

UndoManager::UndoManager(QObject* parent)
    : QObject(parent)
{
}

UndoManager::~UndoManager() = default;

UndoManager::Group UndoManager::freshGroup(const QString& name)
{
    return Group{{}, name, ++m_lastGroupID};
}

UndoManager::Group* UndoManager::openGroup()
{
    if (!m_open) {
        m_open = freshGroup();
        if (m_explicitLevel == 0 && m_state == State::normal) {
            m_implicitOpen = true;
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
    Group group = std::move(*m_open);
    m_open.reset();
    m_implicitOpen = false;
    if (group.actions.isEmpty())
        return;
    if (m_state == State::undoing) {
        m_redoStack.append(std::move(group));
    } else {
        m_undoStack.append(std::move(group));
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
    group->actions.append(Action{std::move(handler), target, target != nullptr});
    if (m_state == State::normal && !m_redoStack.isEmpty()) {
        m_redoStack.clear();
        emit changed();
    }
}

void UndoManager::setActionName(const QString& name)
{
    if (m_open) {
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
        m_implicitOpen = false;
    }
    ++m_explicitLevel;
}

void UndoManager::endUndoGrouping()
{
    if (m_explicitLevel == 0)
        return;
    if (--m_explicitLevel == 0)
        closeGroup();
}

bool UndoManager::canUndo() const
{
    return !m_undoStack.isEmpty() || (m_implicitOpen && m_open && !m_open->actions.isEmpty());
}

bool UndoManager::canRedo() const
{
    return !m_redoStack.isEmpty();
}

QString UndoManager::undoActionName() const
{
    if (m_implicitOpen && m_open && !m_open->actions.isEmpty())
        return m_open->name;
    return m_undoStack.isEmpty() ? QString() : m_undoStack.last().name;
}

quint64 UndoManager::undoStepID() const
{
    if (m_implicitOpen && m_open && !m_open->actions.isEmpty())
        return m_open->id;
    return m_undoStack.isEmpty() ? 0 : m_undoStack.last().id;
}

QString UndoManager::redoActionName() const
{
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
    // The handlers run inside a group of their own, so grouping they do nests in it.
    const int level = m_explicitLevel;
    m_explicitLevel = level + 1;
    for (auto it = group.actions.crbegin(); it != group.actions.crend(); ++it) {
        if (it->hasTarget && !it->target)
            continue;
        it->handler();
    }
    m_explicitLevel = level;
    closeGroup(); // the handlers' registrations form the opposite group, same name
    m_state = previous;
    emit changed();
    return true;
}

UndoManager::Notices& UndoManager::notices()
{
    static Notices* shared = new Notices; // kept for the life of the process
    return *shared;
}

void UndoManager::undo()
{
    if (m_explicitLevel > 0)
        return;
    closeImplicitGroup();
    if (runTop(m_undoStack, State::undoing))
        emit notices().didUndo();
}

void UndoManager::redo()
{
    if (m_explicitLevel > 0)
        return;
    closeImplicitGroup();
    if (runTop(m_redoStack, State::redoing))
        emit notices().didRedo();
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
    if (direction == Direction::normal || m_explicitLevel > 0 || m_state != State::normal) {
        registering();
        return;
    }
    closeImplicitGroup();
    m_state = direction == Direction::undoing ? State::undoing : State::redoing;
    m_open = freshGroup(name);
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
    m_open.reset();
    m_implicitOpen = false;
    m_explicitLevel = 0;
    emit changed();
}

void UndoManager::removeAllActions(QObject* target)
{
    const auto strip = [target](QList<Group>& stack) {
        for (Group& group : stack)
            group.actions.removeIf([target](const Action& a) { return a.hasTarget && a.target == target; });
        stack.removeIf([](const Group& g) { return g.actions.isEmpty(); });
    };
    strip(m_undoStack);
    strip(m_redoStack);
    emit changed();
}
