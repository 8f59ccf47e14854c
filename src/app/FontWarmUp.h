#pragma once

#include <thread>

// Reads the desktop's font configuration and font list, and sorts the
// application font's fallbacks, on a thread of its own while the first window
// is built: the window's first measured text would otherwise do it on the
// main thread (tens of milliseconds). Both are kept for the whole process;
// the main thread waits only for what is not done yet when it gets there.
// Made right after the application object, and gone before it.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

private:
    std::thread m_thread;
};
