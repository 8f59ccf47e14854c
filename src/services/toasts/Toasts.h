#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class Delay;
class UndoManager;

// The transient notices every window shows near its lower leading corner: one
// list for the whole process (`Toasts::shared()`), at most three, the newest
// last. A toast closes by itself after 3 s (5 s when it offers Undo). Main
// thread only.
class Toasts : public QObject {
    Q_OBJECT
public:
    struct Toast {
        QUuid id;
        QString message;
        QString symbol;
        // Present when the toast offers Undo.
        std::function<void()> undo;
    };

    static constexpr qsizetype maximumCount = 3;
    static constexpr std::chrono::milliseconds lifetime{3000};
    static constexpr std::chrono::milliseconds lifetimeWithUndo{5000};

    static Toasts& shared();

    const QList<Toast>& items() const { return m_items; }

    // Shows a toast in every window. With both an undo manager (the window's
    // where the action happened) and the action name it registered under, the
    // toast offers Undo, which undoes that very step: only while it is still
    // the manager's top step, under that name.
    void show(const QString& message, const QString& symbol, UndoManager* undoManager = nullptr,
              const std::optional<QString>& actionName = std::nullopt);
    // Closes the toast; nothing when it is gone already.
    void dismiss(const QUuid& id);

    // The single item's name in curly quotes, else the count and " items".
    static QString describe(const QList<QString>& urls);

signals:
    void itemsChanged();

private:
    Toasts() = default;
    ~Toasts() override;

    QList<Toast> m_items;
    // Each toast's timer, running to its end even when the toast closed sooner.
    std::map<QUuid, std::unique_ptr<Delay>> m_timers;
};
