// Starts a program and measures its start-up from the moment of exec: the
// first top-level window mapped on the X display, and "settled", the first
// moment after that from which the process (all its threads) used less than
// a millisecond of processor time for the next 400 ms. At settled it reads
// the resident and proportional set sizes, and the processor time the process
// had used until then (all its threads, and its main thread alone: the
// program's own work on the path to its first window, which a busy or
// virtual machine's waits skew less than the time). Prints one line:
//   first_window_ms=… settled_ms=… rss_kb=… pss_kb=… cpu_ms=… main_ms=…
// Usage: startup_probe [--settle-ms N] [--timeout-ms N] -- PROGRAM [ARGS…]
// Uses only xcb and /proc, so it measures any program (bench/startup.sh).

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <poll.h>
#include <string>
#include <tuple>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Processor time of every thread of the process, and of its main thread, in
// nanoseconds, read in one pass over its threads; -1 when it is gone.
struct ProcessorNs {
    long long all = -1;
    long long main = -1;
};

ProcessorNs processorNs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return {};
    const std::string mainTask = std::to_string(pid);
    ProcessorNs result{0, 0};
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string path = tasks + "/" + entry->d_name + "/schedstat";
        if (FILE* file = std::fopen(path.c_str(), "r")) {
            long long ns = 0;
            if (std::fscanf(file, "%lld", &ns) == 1) {
                result.all += ns;
                if (entry->d_name == mainTask)
                    result.main = ns;
            }
            std::fclose(file);
        }
    }
    closedir(dir);
    return result;
}

// "Rss" and "Pss" of /proc/PID/smaps_rollup, in kB.
std::pair<long, long> memoryKb(pid_t pid)
{
    long rss = -1, pss = -1;
    const std::string path = "/proc/" + std::to_string(pid) + "/smaps_rollup";
    if (FILE* file = std::fopen(path.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, file)) {
            long value = 0;
            if (std::sscanf(line, "Rss: %ld", &value) == 1)
                rss = value;
            else if (std::sscanf(line, "Pss: %ld", &value) == 1)
                pss = value;
        }
        std::fclose(file);
    }
    return {rss, pss};
}

struct Sample {
    double at;
    long long cpu;
    long long main;
};

} // namespace

int main(int argc, char** argv)
{
    double settleMs = 400, timeoutMs = 60'000, quietNs = 1e6;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string arg = argv[first];
        if (arg == "--") {
            ++first;
            break;
        }
        if (arg == "--settle-ms" && first + 1 < argc)
            settleMs = std::atof(argv[++first]);
        else if (arg == "--timeout-ms" && first + 1 < argc)
            timeoutMs = std::atof(argv[++first]);
        else {
            std::fprintf(stderr, "usage: startup_probe [--settle-ms N] [--timeout-ms N] -- PROGRAM [ARGS...]\n");
            return 2;
        }
    }
    if (first >= argc) {
        std::fprintf(stderr, "startup_probe: no program given\n");
        return 2;
    }

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "startup_probe: cannot open the display\n");
        return 2;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    const double start = nowMs();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return 2;
    }
    if (pid == 0) {
        execvp(argv[first], argv + first);
        std::perror("exec");
        _exit(127);
    }

    double firstWindow = -1, settled = -1, settledCpuMs = -1, settledMainMs = -1;
    long rss = -1, pss = -1;
    std::vector<Sample> samples;
    size_t candidate = 0;
    pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (settled < 0 && nowMs() - start < timeoutMs) {
        poll(&descriptor, 1, 2);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (map->event == screen->root && !map->override_redirect && firstWindow < 0)
                    firstWindow = nowMs() - start;
            }
            std::free(event);
        }
        const double at = nowMs() - start;
        const ProcessorNs processor = processorNs(pid);
        const long long cpu = processor.all;
        int status = 0;
        if (cpu < 0 || waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "startup_probe: the program ended before it settled\n");
            return 1;
        }
        if (!samples.empty() && at - samples.back().at < 4)
            continue;
        samples.push_back({at, cpu, processor.main});
        if (firstWindow < 0)
            continue;
        while (candidate < samples.size() && samples[candidate].at < firstWindow)
            ++candidate;
        // The earliest sample after the first window that a quiet stretch begins at.
        while (candidate < samples.size() && at - samples[candidate].at >= settleMs) {
            if (double(cpu - samples[candidate].cpu) < quietNs) {
                settled = samples[candidate].at;
                settledCpuMs = double(samples[candidate].cpu) / 1e6;
                settledMainMs = double(samples[candidate].main) / 1e6;
                std::tie(rss, pss) = memoryKb(pid);
                break;
            }
            ++candidate;
        }
    }
    kill(pid, SIGTERM);
    for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
        usleep(20'000);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(connection);
    if (settled < 0) {
        std::fprintf(stderr, "startup_probe: no settled window within %.0f ms\n", timeoutMs);
        return 1;
    }
    std::printf("first_window_ms=%.0f settled_ms=%.0f rss_kb=%ld pss_kb=%ld cpu_ms=%.0f main_ms=%.0f\n", firstWindow, settled,
                rss, pss, settledCpuMs, settledMainMs);
    return 0;
}
