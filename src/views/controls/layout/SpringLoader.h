#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

class Delay;

// Makes a drop target spring open: once a drag has hovered over it for
// 0.75 s without leaving, `open` is called, once per hover. The owner reports
// whether a drag is over the target with setWhen() (true on drag enter, false
// on leave and drop). A child of its view; destroyed with it.
class SpringLoader : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds delay{750};

    SpringLoader(QObject* view, std::function<void()> open);
    ~SpringLoader() override;

    bool when() const { return m_when; }
    // Each change restarts the wait, or ends it when false.
    void setWhen(bool when);

    void setOpen(std::function<void()> open) { m_open = std::move(open); }

private:
    bool m_when = false;
    std::function<void()> m_open;
    std::unique_ptr<Delay> m_delay;
};

// Gives `view` a spring loader that calls `open`; may be empty (nothing opens).
SpringLoader* springLoads(QObject* view, std::function<void()> open);
