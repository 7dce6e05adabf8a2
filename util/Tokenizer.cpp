#include "util/Tokenizer.h"

const char WStringTokenizer::DEFAULT_DELIMITERS[] = " \t\n\r\f";
const char StringTokenizer::DEFAULT_DELIMITERS[] = " \t\n\r\f";
const WString WAttributeTokenizer::DELIMITERS(WAttributeTokenizer::DELIMITER_TEXT);
const String AttributeTokenizer::DELIMITERS(AttributeTokenizer::DELIMITER_TEXT);

// ---------------------------------------------------------------- plain tokenizer

template <class Str, class Unit, class SignedUnit>
BasicStringTokenizer<Str, Unit, SignedUnit>::BasicStringTokenizer(const Str &text, const Str &delimiters,
                                                                   uint16_t returnDelimiters)
{
    init(text, delimiters, returnDelimiters);
}

template <class Str, class Unit, class SignedUnit>
void BasicStringTokenizer<Str, Unit, SignedUnit>::init(const Str &newText, const Str &newDelimiters,
                                                       uint16_t newReturnDelimiters)
{
    position = 0;
    nextTokenStart = -1;
    delimitersChanged = 0;
    text = newText;
    endPosition = text.length();
    delimiters = newDelimiters;
    returnDelimiters = newReturnDelimiters;
    setMaxDelimChar();
}

template <class Str, class Unit, class SignedUnit>
void BasicStringTokenizer<Str, Unit, SignedUnit>::setMaxDelimChar()
{
    SignedUnit greatest = 0;
    for (int32_t i = 0; i < delimiters.length(); ++i) {
        SignedUnit unit = static_cast<SignedUnit>(delimiters[i]);
        if (unit > greatest)
            greatest = unit;
    }
    maxDelimChar = greatest;
}

template <class Str, class Unit, class SignedUnit>
bool BasicStringTokenizer<Str, Unit, SignedUnit>::isDelimiter(int32_t index) const
{
    Unit unit = text[index];  // outside the text: 0, never a delimiter
    if (static_cast<SignedUnit>(unit) > maxDelimChar)
        return false;
    return delimiters.indexOf(unit, 0) >= 0;
}

template <class Str, class Unit, class SignedUnit>
int32_t BasicStringTokenizer<Str, Unit, SignedUnit>::skipDelimiters(int32_t start) const
{
    if (returnDelimiters || start >= endPosition)
        return start;
    int32_t index = start;
    while (index < endPosition && isDelimiter(index))
        ++index;
    return index;
}

template <class Str, class Unit, class SignedUnit>
int32_t BasicStringTokenizer<Str, Unit, SignedUnit>::scanToken(int32_t start) const
{
    int32_t index = start;
    while (index < endPosition && !isDelimiter(index))
        ++index;
    if (returnDelimiters && index == start && index < endPosition && isDelimiter(index))
        ++index;
    return index;
}

template <class Str, class Unit, class SignedUnit>
bool BasicStringTokenizer<Str, Unit, SignedUnit>::hasMoreTokens()
{
    nextTokenStart = skipDelimiters(position);
    return nextTokenStart < endPosition;
}

template <class Str, class Unit, class SignedUnit>
Str BasicStringTokenizer<Str, Unit, SignedUnit>::nextToken()
{
    if (nextTokenStart >= 0 && !delimitersChanged)
        position = nextTokenStart;
    else
        position = skipDelimiters(position);
    delimitersChanged = 0;
    nextTokenStart = -1;
    if (position >= endPosition)
        return Str();
    int32_t start = position;
    position = scanToken(start);
    return Str(text, start, position - start);
}

template <class Str, class Unit, class SignedUnit>
Str BasicStringTokenizer<Str, Unit, SignedUnit>::nextToken(const Str &newDelimiters)
{
    delimiters = newDelimiters;
    delimitersChanged = 1;
    setMaxDelimChar();
    return nextToken();
}

template <class Str, class Unit, class SignedUnit>
int32_t BasicStringTokenizer<Str, Unit, SignedUnit>::countTokens()
{
    int32_t count = 0;
    int32_t index = position;
    while (index < endPosition) {
        index = skipDelimiters(index);
        if (index >= endPosition)
            break;
        index = scanToken(index);
        ++count;
    }
    return count;
}

template class BasicStringTokenizer<WString, wchar16, int16_t>;
template class BasicStringTokenizer<String, char, signed char>;

// ---------------------------------------------------------------- attribute tokenizer

namespace {
template <class Unit>
bool isNumberUnit(Unit u)
{
    return u == '+' || u == '-' || u == '.' || (u >= '0' && u <= '9');
}

template <class Unit>
bool startsNumberTail(Unit u)
{
    return u == '.' || (u >= '0' && u <= '9');
}

// Where a token splits into a number and a word (or a word and a number), or
// its length when it stays whole.
template <class Str>
int32_t splitPoint(const Str &token)
{
    bool numberSeen = false;
    bool letterSeen = false;
    int32_t length = token.length();
    for (int32_t i = 0; i < length; ++i) {
        if (isNumberUnit(token[i])) {
            if (!letterSeen) {
                numberSeen = true;
            } else if (i == length - 1 || startsNumberTail(token[i + 1])) {
                return i;
            }
        } else if (numberSeen) {
            return i;
        } else {
            letterSeen = true;
        }
    }
    return length;
}
}  // namespace

template <class Base, class Str>
BasicAttributeTokenizer<Base, Str>::BasicAttributeTokenizer(const Str &text, uint16_t returnDelimiters)
    : Base(text, Str(DELIMITER_TEXT), returnDelimiters)
{
    loadNextToken();
}

template <class Base, class Str>
void BasicAttributeTokenizer<Base, Str>::loadNextToken()
{
    current.setLength(0);
    if (pending.length() != 0) {
        current = pending;
        pending.setLength(0);
    } else {
        // Blanks are never tokens, also where the delimiters are returned.
        while (Base::hasMoreTokens()) {
            current = Base::nextToken();
            if (current.length() != 0 && !(current.length() == 1 && current[0] == ' '))
                break;
            current.setLength(0);
        }
    }
    if (current.length() == 0)
        return;
    int32_t split = splitPoint(current);
    if (split < current.length()) {
        pending = Str(current, split);
        current.setLength(split);
    }
}

template <class Base, class Str>
bool BasicAttributeTokenizer<Base, Str>::hasMoreTokens()
{
    return current.length() != 0;
}

template <class Base, class Str>
Str BasicAttributeTokenizer<Base, Str>::nextToken()
{
    if (current.length() == 0)
        return Str();
    Str token(current);
    loadNextToken();
    return token;
}

template <class Base, class Str>
Str BasicAttributeTokenizer<Base, Str>::peekNextToken()
{
    return current;
}

template <class Base, class Str>
Str BasicAttributeTokenizer<Base, Str>::nextToken(const Str &)
{
    return Str();
}

template <class Base, class Str>
int32_t BasicAttributeTokenizer<Base, Str>::countTokens()
{
    return 0;
}

template class BasicAttributeTokenizer<WStringTokenizer, WString>;
template class BasicAttributeTokenizer<StringTokenizer, String>;
