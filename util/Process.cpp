#include "util/Process.h"

#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "io/File.h"
#include "util/Exception.h"
#include "util/Thread.h"

extern char **environ;

Process *Process::exec(const String &commandLine)
{
    return new Process(commandLine);
}

Process::Process(const String &commandLine) : pid(-1), waiter(nullptr), exitStatus(-1), ended(false)
{
    try {
        createProcess(commandLine);
    } catch (Exception &) {
        cleanup();
        throw;
    } catch (...) {
        cleanup();
        char where[600];
        std::snprintf(where, sizeof where, "%s, line %d", __FILE__, __LINE__);
        throw UnknownException(0xC1020001, where);
    }
}

Process::~Process()
{
    cleanup();
}

std::vector<std::string> Process::splitCommandLine(const char *line)
{
    std::vector<std::string> words;
    const char *p = line;
    while (*p) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        const char *start = p;
        if (*p == '"') {
            ++p;
            while (*p && *p != '"')
                ++p;
            if (*p == '"')
                ++p;
        } else {
            while (*p && *p != ' ')
                ++p;
        }
        words.emplace_back(start, static_cast<size_t>(p - start));
    }
    return words;
}

std::string Process::extendSearchPath(const char *present, const std::string &directory, bool &isSet)
{
    std::string value = present ? present : "";
    // An empty component would put the current directory on the search path.
    if (!directory.empty()) {
        if (!value.empty())
            value += ':';
        value += directory;
    }
    isSet = present != nullptr || !directory.empty();
    return value;
}

void Process::createProcess(const String &commandLine)
{
    // Everything the child needs is built before the fork: after it, only
    // async-signal-safe calls are allowed in the child of a threaded process.
    std::vector<std::string> words = splitCommandLine(commandLine.value());
    if (words.empty())
        throw Exception(0xC1020005, "Process: empty command line");
    File program(String(words[0].c_str()), static_cast<const char *>(nullptr));
    std::string parent = program.getParent().value();

    std::vector<std::string> args;
    args.emplace_back(program.getPath().value());
    for (size_t i = 1; i < words.size(); ++i)
        args.push_back(words[i]);

    std::vector<std::string> env;
    for (char **e = environ; e && *e; ++e) {
        if (std::strncmp(*e, "PATH=", 5) != 0 && std::strncmp(*e, "LD_LIBRARY_PATH=", 16) != 0)
            env.emplace_back(*e);
    }
    for (const char *name : {"PATH", "LD_LIBRARY_PATH"}) {
        bool isSet = false;
        std::string value = extendSearchPath(std::getenv(name), parent, isSet);
        if (isSet)
            env.push_back(std::string(name) + "=" + value);
    }

    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(&e[0]);
    envp.push_back(nullptr);
    const char *path = words[0].c_str();

    pid_t child = fork();
    if (child < 0)
        throw UnixSystemException(errno, "Failed to create process");
    if (child == 0) {
        execve(path, argv.data(), envp.data());
        // The program could not be started: never report that as success.
        _exit(127);
    }
    pid = child;
    waiter = new Thread(*this);
    waiter->start();
}

void Process::recordEnd(int status)
{
    if (WIFEXITED(status))
        exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        exitStatus = 128 + WTERMSIG(status);
    ended = true;
}

void Process::reap()
{
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    if (r == pid)
        recordEnd(status);
    else
        ended = true; // no child to wait for any more
}

void Process::run()
{
    reap();
    setSignalled(true);
}

bool Process::waitForExit(bool block)
{
    if (block && !ended && pid > 0)
        wait(SyncObject::INFINITE_WAIT);
    return ended;
}

int32_t Process::exitValue()
{
    if (!waitForExit(false))
        throw Exception(0xC102000A, "Process is still active");
    return exitStatus;
}

int32_t Process::waitFor()
{
    waitForExit(true);
    return exitValue();
}

void Process::destroy()
{
    // Without a child (pid -1) kill would reach every process of the user.
    if (pid > 0 && !ended)
        kill(pid, SIGKILL);
}

void Process::cleanup()
{
    destroy();
    if (pid > 0 && !ended) {
        if (waiter && waiter->isCreated()) {
            waitForExit(true);
        } else {
            reap(); // no waiter thread got started
        }
    }
    delete waiter;
    waiter = nullptr;
}
