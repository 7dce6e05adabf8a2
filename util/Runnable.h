// A piece of work that a Thread runs.
#pragma once

class Runnable {
public:
    virtual ~Runnable() {}
    virtual void run() = 0;
};
