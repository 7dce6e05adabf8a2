#include "util/Timer.h"

void Timer::start()
{
    MutexLock hold(mutex);
}

void Timer::stop()
{
    MutexLock hold(mutex);
}

void Timer::reset()
{
    MutexLock hold(mutex);
}

int32_t Timer::getElapsedSeconds()
{
    MutexLock hold(mutex);
    return 0;
}

int32_t Timer::getElapsedMicroseconds()
{
    MutexLock hold(mutex);
    return 0;
}
