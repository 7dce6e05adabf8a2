// Placeholder timer: every operation only takes and releases its lock, and
// the elapsed times are always 0.
#pragma once
#include <cstdint>

#include "util/Mutex.h"

class Timer {
public:
    Timer() = default;
    ~Timer() = default;
    void start();
    void stop();
    void reset();
    int32_t getElapsedSeconds();
    int32_t getElapsedMicroseconds();

private:
    Mutex mutex;
};
