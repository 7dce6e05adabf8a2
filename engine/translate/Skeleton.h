// Helpers shared by the translation routines that build the document's
// skeleton and put characters into it.
#pragma once
#include <cstdint>

class ChunkerContextStack;
class QuorChunker;
class VChunker;
class String;
class Context;
class EBreakType;
class ESpecialChar;
class EFontGroupEntryType;
class ELanguage;

// A text break of the type in the current context; nothing when the context
// does not allow one.
void AppendBreak(ChunkerContextStack &stack, const EBreakType &type);
// The same with a special character.
void AppendInsertSpecialChar(ChunkerContextStack &stack, const ESpecialChar &ch);
// Finishes the current context until `last` is finished or none is left.
void FinishAllContexts(ChunkerContextStack &stack, Context *last);
// Ends the current section: its element is opened so that an empty section
// is still written, then its context and all above it are finished.
void FinishSection(QuorChunker &chunker);
// Format codes and scale factors for the number format being read; nothing
// while none is.
void AppendNumberFormatCode(QuorChunker &engine, const String &code);
void AppendDateFormatCode(QuorChunker &engine, const String &code);
void AppendTimeFormatCode(QuorChunker &engine, const String &code);
void AppendFillFormatCode(QuorChunker &engine, const String &text, bool repeat);
void AppendFillFormatCode(QuorChunker &engine, bool repeat);
void ApplyScaleFactor(QuorChunker &engine, double factor);
// Source language id to the language; null for an id without one.
const ELanguage *TranslateSOLanguage(int32_t id);
// The source's far-east character sets.
bool IsFarEastCharset(uint32_t charset);
// The font group of one text unit.
const EFontGroupEntryType &FontGroupOf(uint16_t unit, bool farEast);
// XlText for text that came in one-byte units (printable: all of them in
// 0x20..0x7F): false, with nothing done, for text it leaves to XlText
// (units, with room for count, is scratch).  Only the engine's chunker
// takes text so, and it hands itself over.
bool XlByteText(QuorChunker &engine, const uint8_t *text, uint32_t count, bool printable, uint16_t *units);
