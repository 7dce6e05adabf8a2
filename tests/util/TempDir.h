// A fresh directory for one test, removed with everything in it afterwards.
#pragma once
#include <ftw.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

class TempDir {
public:
    TempDir()
    {
        const char *base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/quor-test-XXXXXX";
        if (!mkdtemp(&pattern[0]))
            std::abort();
        m_path = pattern;
    }
    ~TempDir()
    {
        nftw(m_path.c_str(), [](const char *p, const struct stat *, int, struct FTW *) { return std::remove(p); },
             16, FTW_DEPTH | FTW_PHYS);
    }
    const std::string &path() const { return m_path; }
    std::string operator/(const std::string &name) const { return m_path + "/" + name; }

    static void write(const std::string &path, const std::string &bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::string m_path;
};
