// What the font map needs of the running conversion: the context stack
// through which fonts are made, the conversion of source names to Unicode
// and whether font groups are written at all.  The engine answers these
// over its chunker context stack and options; tests answer them over a stack
// of their own.
#pragma once
#include <cstdint>

class ContextStack;
class WString;

class FontServices {
 public:
  virtual ~FontServices() = default;
  virtual ContextStack &getContextStack() = 0;
  // target := source, mapped from the charset to Unicode.
  virtual void convertToUnicode(const WString &source, uint32_t charset, WString &target) = 0;
  // The option that removes font groups: every text gets one font.
  virtual bool areFontGroupsSuppressed() = 0;
};
