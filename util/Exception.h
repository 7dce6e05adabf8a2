// The exception classes and the mapping of platform statuses into the
// foundation's code space.  Exceptions are thrown and caught by value.
#pragma once
#include <cstdint>

#include "util/String.h"

// The foundation's own codes.
enum : uint32_t {
    QUOR_ERR_EXISTS = 0xC1020001,        // destination exists; process creation failed
    QUOR_ERR_NULL = 0xC1020002,          // required text null; fixed-size string full
    QUOR_ERR_BAD_HANDLE = 0xC1020003,    // stream handle invalid or closed
    QUOR_ERR_NOT_INITIALIZED = 0xC1020004,
    QUOR_ERR_MISSING = 0xC1020005,       // required argument or resource missing
    QUOR_ERR_RANGE = 0xC1020007,         // index, offset or length out of range
    QUOR_ERR_UNSUPPORTED = 0xC1020008,
    QUOR_ERR_STILL_ACTIVE = 0xC102000A,
};

class Exception {
public:
    // Writes a NUL-terminated text of at most size - 1 characters for the code
    // into buffer and returns nonzero, or returns 0 when it knows no text.
    typedef int (*LoadErrorMessageFn)(uint32_t code, char *buffer, uint32_t size);

    // Process-wide, null until a resource library supplies error texts.
    static LoadErrorMessageFn s_loadErrorMessage;

    Exception(uint32_t code, const char *text);
    Exception(uint32_t code, const String &text);
    virtual ~Exception() {}

    uint32_t getCode() const { return m_code; }
    // "[0x<code>] <text>", or the text alone for code 0.
    const String &getMessage() const { return m_message; }
    const char *getMessageText() const { return m_message.value(); }

    void setMessage(const String &text);

    static bool getErrorMessage(uint32_t code, String &out);

private:
    void build(const char *text, int32_t length);

    uint32_t m_code;
    String m_message;
};

// Carries a status of the conversion platform, mapped by getKTLError so that
// the low 16 bits of the code give the status back.
class QelErrException : public Exception {
public:
    struct ErrorEntry {
        int32_t status;
        uint32_t code;
    };
    // 118 entries and the end mark {-1, 0}.
    static const ErrorEntry *const s_errors;
    static const int32_t s_errorCount;

    QelErrException(uint32_t status, const char *text) : Exception(getKTLError(status), text) {}
    QelErrException(uint32_t status, const String &text) : Exception(getKTLError(status), text) {}

    static uint32_t getKTLError(uint32_t status);
};

// errno or the result of a threads call.
class UnixSystemException : public Exception {
public:
    UnixSystemException(uint32_t code, const char *text) : Exception(code, text) {}
    UnixSystemException(uint32_t code, const String &text) : Exception(code, text) {}
};

// errno, or QUOR_ERR_BAD_HANDLE for a closed or invalid stream.
class IOException : public Exception {
public:
    IOException(uint32_t code, const char *text) : Exception(code, text) {}
    IOException(uint32_t code, const String &text) : Exception(code, text) {}
};

class UnknownException : public Exception {
public:
    UnknownException(uint32_t code, const char *text) : Exception(code, text) {}
    UnknownException(uint32_t code, const String &text) : Exception(code, text) {}
};

// Status of an exported entry point whose body threw: a QelErrException gives
// its status back, any other Exception gives 977.  Other types pass through.
enum : int32_t { QUOR_STATUS_INTERNAL = 977 };

template <class Body>
int32_t quorGuardStatus(Body &&body)
{
    try {
        return body();
    } catch (const QelErrException &e) {
        return static_cast<int32_t>(e.getCode() & 0xFFFF);
    } catch (const Exception &) {
        return QUOR_STATUS_INTERNAL;
    }
}
