#pragma once

#include "platform/mounts/NetworkMounts.h"

#include <vector>

// Network mounts for tests: records each mount with its prompts and reports
// only when the test says so. Installed as the shared mounter while it lives.
class FakeNetworkMounts final : public NetworkMounts {
public:
    struct Call {
        quint64 number = 0;
        QUrl url;
        Prompts prompts;
        Done done;
        bool isCancelled = false;
    };

    FakeNetworkMounts() { NetworkMounts::setShared(this); }
    ~FakeNetworkMounts() override { NetworkMounts::setShared(nullptr); }

    quint64 mount(const QUrl& url, Prompts prompts, Done done) override
    {
        calls.push_back({++m_next, url, std::move(prompts), std::move(done)});
        return m_next;
    }

    // Cancelled requests still report (as GIO's do), with `cancelled`
    // unless the test reports something else first.
    void cancel(quint64 request) override
    {
        for (Call& call : calls) {
            if (call.number == request)
                call.isCancelled = true;
        }
    }

    // Reports `report` for the `index`th mount (once).
    void report(std::size_t index, const Report& report)
    {
        if (Done done = std::exchange(calls.at(index).done, nullptr))
            done(report);
    }

    std::vector<Call> calls;

private:
    quint64 m_next = 0;
};
