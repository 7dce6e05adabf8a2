// Tokenizers over the 16-bit and the 8-bit strings.  The attribute
// tokenizers are the lexers of attribute texts: they split at " ()%,$!:#&"
// and cut a number from a unit word that follows it (12pt -> 12, pt).
#pragma once
#include <cstdint>

#include "util/String.h"
#include "util/WString.h"

// Splits a copy of a text at the units of a delimiter set; with
// returnDelimiters each delimiter unit comes back as a token of its own.
template <class Str, class Unit, class SignedUnit>
class BasicStringTokenizer {
public:
    BasicStringTokenizer(const Str &text, const Str &delimiters, uint16_t returnDelimiters);
    virtual ~BasicStringTokenizer() {}

    virtual bool hasMoreTokens();
    // An empty string once no token remains.
    virtual Str nextToken();
    // Switches to another delimiter set for this and all later calls.
    virtual Str nextToken(const Str &delimiters);
    // Tokens left from the present position; moves nothing.
    virtual int32_t countTokens();

    void init(const Str &text, const Str &delimiters, uint16_t returnDelimiters);
    int32_t skipDelimiters(int32_t start) const;
    int32_t scanToken(int32_t start) const;
    void setMaxDelimChar();

protected:
    bool isDelimiter(int32_t index) const;

    int32_t position;
    int32_t nextTokenStart;  // found by the last hasMoreTokens, -1 when none
    int32_t endPosition;
    Str text;
    Str delimiters;
    uint16_t returnDelimiters;
    uint16_t delimitersChanged;  // the cached start no longer holds
    SignedUnit maxDelimChar;     // a greater unit cannot be a delimiter
};

extern template class BasicStringTokenizer<WString, wchar16, int16_t>;
extern template class BasicStringTokenizer<String, char, signed char>;

class WStringTokenizer : public BasicStringTokenizer<WString, wchar16, int16_t> {
public:
    // Space, tab, line feed, carriage return and form feed.
    static const char DEFAULT_DELIMITERS[];

    WStringTokenizer(const WString &text, const WString &delimiters, uint16_t returnDelimiters)
        : BasicStringTokenizer(text, delimiters, returnDelimiters) {}
    WStringTokenizer(const WString &text, const WString &delimiters) : BasicStringTokenizer(text, delimiters, 0) {}
    explicit WStringTokenizer(const WString &text) : BasicStringTokenizer(text, WString(DEFAULT_DELIMITERS), 0) {}
};

class StringTokenizer : public BasicStringTokenizer<String, char, signed char> {
public:
    static const char DEFAULT_DELIMITERS[];

    StringTokenizer(const String &text, const String &delimiters, uint16_t returnDelimiters)
        : BasicStringTokenizer(text, delimiters, returnDelimiters) {}
    StringTokenizer(const String &text, const String &delimiters) : BasicStringTokenizer(text, delimiters, 0) {}
    explicit StringTokenizer(const String &text) : BasicStringTokenizer(text, String(DEFAULT_DELIMITERS), 0) {}
};

// Always one token ahead: current holds what the next nextToken returns.
template <class Base, class Str>
class BasicAttributeTokenizer : public Base {
public:
    // The ten delimiter characters of attribute texts.
    static const char DELIMITER_TEXT[];

    bool hasMoreTokens() override;
    Str nextToken() override;
    Str peekNextToken();
    // The delimiter set of an attribute text is fixed: returns an empty string.
    Str nextToken(const Str &delimiters) override;
    // Not counted ahead: always 0.
    int32_t countTokens() override;
    void loadNextToken();

protected:
    BasicAttributeTokenizer(const Str &text, uint16_t returnDelimiters);

    Str current;
    Str pending;  // cut from the previous token, not yet delivered
};

template <class Base, class Str>
const char BasicAttributeTokenizer<Base, Str>::DELIMITER_TEXT[] = " ()%,$!:#&";

extern template class BasicAttributeTokenizer<WStringTokenizer, WString>;
extern template class BasicAttributeTokenizer<StringTokenizer, String>;

// Never returns the delimiters.
class WAttributeTokenizer : public BasicAttributeTokenizer<WStringTokenizer, WString> {
public:
    static const WString DELIMITERS;
    explicit WAttributeTokenizer(const WString &text) : BasicAttributeTokenizer(text, 0) {}
};

// Returns every delimiter but the blank as a token of its own: 50% gives 50, %.
class AttributeTokenizer : public BasicAttributeTokenizer<StringTokenizer, String> {
public:
    static const String DELIMITERS;
    explicit AttributeTokenizer(const String &text) : BasicAttributeTokenizer(text, 1) {}
};
