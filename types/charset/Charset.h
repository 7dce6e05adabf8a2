// The registry of named character sets, keyed by a 32-bit identifier.
#pragma once
#include <cstdint>

#include "types/QuorlandocType.h"
#include "util/WString.h"

class __attribute__((visibility("default"))) Charset : public QuorlandocType {
public:
    static constexpr uint32_t UNKNOWN_CHARSET = 0xFFFFFFFFu;

    Charset(const char *name, uint32_t identifier);
    ~Charset() override;
    Charset(const Charset &) = delete;
    Charset &operator=(const Charset &) = delete;

    const WString &getName() const { return name; }
    uint32_t getIdentifier() const { return identifier; }

    // The registered charset of an identifier; for an identifier of the
    // WPF5CS, WPF6CS and LOTUSMBCS families a new one is made and registered
    // once; null for any other. Safe to call from several threads.
    static Charset *createCharset(uint32_t identifier);
    // Puts every known constant into the registry; the caller holds the lock.
    static void loadCharsets();
    // Identifiers in the registry; for tests and diagnostics.
    static int32_t registeredCount();

#include "types/charset/CharsetConstants.inc"

private:
    WString name;
    uint32_t identifier;
};
