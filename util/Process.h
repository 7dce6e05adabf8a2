// Starts a program as a child process from a command line. A thread of its
// own waits for the child's end; the Process is then signalled and holds the
// exit value.
#pragma once
#include <sys/types.h>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "util/Runnable.h"
#include "util/String.h"
#include "util/SyncObject.h"

class Thread;

class Process : public SyncObject, public Runnable {
public:
    // A new Process for the command line; the caller owns it.
    static Process *exec(const String &commandLine);

    explicit Process(const String &commandLine);
    ~Process() override;

    // Waiter thread body: reaps the child and records how it ended.
    void run() override;

    // Whether the child has ended; with `block`, waits for that first.
    bool waitForExit(bool block);
    bool isAlive() { return !waitForExit(false); }
    // The exit status 0..255; 128 + the signal number for a child ended by
    // a signal; 127 for a program that could not be started.
    int32_t exitValue();
    int32_t waitFor();
    // Kills a child that is still running.
    void destroy();
    void cleanup();

    pid_t getPid() const { return pid; }

    // Splits a command line into words: blanks separate words; a word that
    // begins with a double quote runs to the next one and keeps both quotes.
    static std::vector<std::string> splitCommandLine(const char *line);
    // The value a search-path variable gets for the child: the present value
    // and the program's directory, joined by ':' only when both are
    // non-empty. `isSet` reports whether the variable is to be set at all.
    static std::string extendSearchPath(const char *present, const std::string &directory,
                                        bool &isSet);

private:
    void createProcess(const String &commandLine);
    void recordEnd(int status);
    // Waits for the child and records its end.
    void reap();

    std::atomic<pid_t> pid;
    Thread *waiter;
    std::atomic<int32_t> exitStatus;
    std::atomic<bool> ended;
};
