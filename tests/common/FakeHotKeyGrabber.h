#pragma once

#include "platform/desktop/HotKeyGrabber.h"

#include <QList>
#include <QSet>

// A desktop for the summon key in tests: keys in `heldElsewhere` are refused,
// every grab and release is recorded. Installed as the shared grabber while
// it lives.
class FakeHotKeyGrabber final : public HotKeyGrabber {
public:
    FakeHotKeyGrabber() { HotKeyGrabber::setShared(this); }
    ~FakeHotKeyGrabber() override { HotKeyGrabber::setShared(nullptr); }

    bool isAvailable() const override { return available; }
    bool grab(QKeyCombination key) override
    {
        grabs.append(key);
        held = !heldElsewhere.contains(key.toCombined()) ? std::optional(key) : std::nullopt;
        return held.has_value();
    }
    void release() override
    {
        ++releases;
        held.reset();
    }

    bool available = true;
    QSet<int> heldElsewhere;
    QList<QKeyCombination> grabs;
    int releases = 0;
    std::optional<QKeyCombination> held;
};
