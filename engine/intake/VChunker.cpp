#include "engine/intake/VChunker.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/intake/SoRoutines.h"
#include "platform/utbail.h"

namespace {

constexpr uint32_t STATUS_OK = 0;
constexpr uint32_t STATUS_BADPARAM = 15;
constexpr uint32_t STATUS_UPSTREAM = 41;

// Bail-out codes of the content stream.
constexpr uint32_t BAIL_FILTER = 36;
constexpr uint32_t BAIL_TILE_GEOMETRY = 43;

// The break a section start or a completed read puts.
constexpr uint16_t BREAK_SECTION_START = 254;

// Tiles of a one-tile-wide bitmap hold about this many bytes.
constexpr uint32_t TILE_BYTES = 38400;
constexpr uint32_t MAX_PADDED_ROW = 65534;
// One tile's buffer at most: a header whose tile geometry asks for more is
// refused rather than allocated.
constexpr uint64_t MAX_TILE_BYTES = 256ull << 20;

uint32_t roundUp4(uint32_t n) { return (n + 3u) & ~3u; }

// Bytes widened to units.  A run's last block overlaps the one before it
// rather than going unit by unit: it writes the same units again, which
// holds only while the bytes are not inside the units being written.
void toUnits(uint16_t *to, const unsigned char *from, uint32_t n) {
#if defined(__SSE2__)
  const uintptr_t bytes = reinterpret_cast<uintptr_t>(from);
  const uintptr_t units = reinterpret_cast<uintptr_t>(to);
  const bool apart = bytes + n <= units || units + 2 * static_cast<uintptr_t>(n) <= bytes;
  if (apart && n >= 8) {
    const __m128i zero = _mm_setzero_si128();
    if (n >= 16) {
      auto sixteen = [&](uint32_t at) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + at));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + at), _mm_unpacklo_epi8(block, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + at + 8), _mm_unpackhi_epi8(block, zero));
      };
      uint32_t i = 0;
      for (; i + 16 <= n; i += 16) sixteen(i);
      if (i < n) sixteen(n - 16);
    } else {
      auto eight = [&](uint32_t at) {
        const __m128i block = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(from + at));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + at), _mm_unpacklo_epi8(block, zero));
      };
      eight(0);
      eight(n - 8);
    }
    return;
  }
#endif
  for (uint32_t i = 0; i < n; ++i) to[i] = from[i];
}

// Copies n bytes; answers whether every one of them is in 0x20..0x7F, the
// bytes most text sources give.  Taken as signed, bytes of 0x80 and up are
// negative, so one signed compare finds them and the controls below 0x20.
#if defined(__x86_64__) && defined(__SSE2__)
#define QUOR_TEXT_COPY_AVX2 1
// The same with 32-byte blocks, for runs of 32 bytes and more (most lines):
// the last block overlaps the one before it.
__attribute__((target("avx2"))) bool copyTellingPrintableAvx(uint8_t *to, const unsigned char *from, uint32_t n) {
  // The smallest byte so far, taken as signed: one compare at the end.
  __m256i least = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from));
  _mm256_storeu_si256(reinterpret_cast<__m256i *>(to), least);
  uint32_t i = 32;
  for (; i + 32 <= n; i += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + i), bytes);
    least = _mm256_min_epi8(least, bytes);
  }
  if (i < n) {
    // The last 32 bytes, some of them copied already.
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from + n - 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + n - 32), bytes);
    least = _mm256_min_epi8(least, bytes);
  }
  return _mm256_movemask_epi8(_mm256_cmpgt_epi8(_mm256_set1_epi8(0x20), least)) == 0;
}

// Static initialisers may run before the one that fills in what the CPU
// offers, so this one asks for it first.
bool cpuHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}

const bool HAVE_AVX2 = cpuHasAvx2();
#endif

bool copyTellingPrintable(uint8_t *to, const unsigned char *from, uint32_t n) {
#if defined(QUOR_TEXT_COPY_AVX2)
  if (n >= 32 && HAVE_AVX2) return copyTellingPrintableAvx(to, from, n);
#endif
#if defined(__SSE2__)
  if (n >= 16) {
    const __m128i space = _mm_set1_epi8(0x20);
    __m128i outside = _mm_setzero_si128();
    auto sixteen = [&](uint32_t at) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + at));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(to + at), block);
      outside = _mm_or_si128(outside, _mm_cmplt_epi8(block, space));
    };
    uint32_t i = 0;
    // Two blocks a round: the loop's own steps cost as much as a block.
    for (; i + 32 <= n; i += 32) {
      sixteen(i);
      sixteen(i + 16);
    }
    if (i + 16 <= n) {
      sixteen(i);
      i += 16;
    }
    // The last sixteen again, overlapping bytes already copied.
    if (i < n) sixteen(n - 16);
    return _mm_movemask_epi8(outside) == 0;
  }
#endif
  bool printable = true;
  for (uint32_t i = 0; i < n; ++i) {
    const unsigned char b = from[i];
    to[i] = b;
    printable = printable && b >= 0x20 && b <= 0x7F;
  }
  return printable;
}

void toUnits(uint16_t *to, const uint16_t *from, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) to[i] = from[i];
}

// Stores a row, each group of three colour bytes reversed when asked.
void copyRow(uint8_t *to, const uint8_t *from, uint32_t size, bool reversed) {
  if (!reversed) {
    std::memcpy(to, from, size);
    return;
  }
  uint32_t i = 0;
  for (; i + 3 <= size; i += 3) {
    to[i] = from[i + 2];
    to[i + 1] = from[i + 1];
    to[i + 2] = from[i];
  }
  std::memcpy(to + i, from + i, size - i);
}

}  // namespace

VChunker::VChunker(const CHANGEITEMMAPtag &changeItems)
    : changeItems_(changeItems),
      textBuffer_(new uint16_t[TEXT_BUFFER_UNITS]),
      byteBuffer_(new uint8_t[TEXT_BUFFER_UNITS]) {}

VChunker::~VChunker() {
  byteLoan_.end();
  delete[] textBuffer_;
  delete[] byteBuffer_;
}

// ---------------------------------------------------------------------------
// Component operations.

uint32_t VChunker::componentOpen(void *exportHandle, FILTERtag *record, uint16_t a, uint16_t b) {
  // The record is the host's: an entry we must call and cannot is a bad
  // request, not a crash.
  if (record == nullptr || record->setUser == nullptr || record->installRoutine == nullptr) return STATUS_BADPARAM;
  exportHandle_ = exportHandle;
  record->setUser(this, record, record->user);
  for (const SoRoutineRow &row : SO_ROUTINE_TABLE) record->installRoutine(row.id, row.routine, record->user);
  setComponentOptions(exportHandle);
  return STATUS_OK;
}

uint32_t VChunker::componentClose(FILTERtag *record, void *x) { return record == nullptr ? STATUS_BADPARAM : STATUS_OK; }

uint32_t VChunker::componentSeek(FILTERtag *record, void *x) {
  if (record == nullptr || record->seek == nullptr) return STATUS_BADPARAM;
  return (record->seek(record->handle, record->user) & 0xFFFF) != 0 ? STATUS_UPSTREAM : STATUS_OK;
}

uint32_t VChunker::componentTell(FILTERtag *record, void *x) {
  if (record == nullptr || record->tell == nullptr) return STATUS_BADPARAM;
  return (record->tell(record->handle, record->user) & 0xFFFF) != 0 ? STATUS_UPSTREAM : STATUS_OK;
}

uint32_t VChunker::componentSection(FILTERtag *record, void *x) {
  if (record == nullptr || record->section == nullptr) return STATUS_BADPARAM;
  uint32_t answer = STATUS_OK;
  if ((record->section(record->handle, record->user) & 0xFFFF) != 0) {
    answer = STATUS_UPSTREAM;
  } else {
    SOPutBreak(BREAK_SECTION_START, 0, record);
  }
  incrementRunNumber();
  return answer;
}

uint32_t VChunker::componentRead(FILTERtag *record, void *x) {
  if (record == nullptr || record->read == nullptr) return STATUS_BADPARAM;
  record->read(record->handle, record->user);
  SOPutBreak(BREAK_SECTION_START, 0, record);
  incrementRunNumber();
  return STATUS_OK;
}

uint32_t VChunker::componentDoSpecial(FILTERtag *record, uint32_t w2, uint32_t w3, uint32_t w4, uint32_t w5,
                                      uint32_t w6, uint32_t w7) {
  if (record == nullptr || record->special == nullptr) return STATUS_BADPARAM;
  record->special(record->handle, w3, w4, w5, w6, w7, record->user);
  return STATUS_OK;
}

void VChunker::setComponentOptions(void *exportHandle) {}

bool VChunker::queryBreak(uint16_t type) {
  uint32_t changes = changeItemId_ & 0xFFFF;
  uint32_t texts = textItemId_ & 0xFFFF;
  switch (type) {
    case 2:
    case 3:
    case 9: return true;
    case 1:
    case 10:
    case 11:
    case 19:
    case 20: return changes > 1024 || texts > 4096 || (nextPropertyStringId_ & 0xFFFF) > 4096;
    case 4: return changes > 1024 || cellCount_ > 0x3FFFF || texts > 4096;
    case 5: return changes > 1024;
    case 8: return bitmap_.rowsStored >= bitmap_.rowsPerTile || bitmap_.alphaRowsStored >= bitmap_.rowsPerTile;
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// Buffers.

// Inlined where the buffer is flushed: every break flushes it, and text
// that ends at a break is most text.
inline __attribute__((always_inline)) void VChunker::writeTextChange() {
  uint32_t n = textLength_;
  if (textInBytes_) {
    textInBytes_ = false;
    if (!writeByteText(byteBuffer_, n, bytesPrintable_, textBuffer_)) {
      toUnits(textBuffer_, byteBuffer_, n);
      callSlot(changeItems_.XlText, textBuffer_, n);
    }
  } else {
    callSlot(changeItems_.XlText, textBuffer_, n);
  }
  incrementChangeItemId();
  textOffset_ += n;
  textItemId_ += n;
  textLength_ = 0;
}

void VChunker::flushTextBuffer() {
  if (textLength_ > 0) writeTextChange();
}

void VChunker::flushTileBuffer() {
  if (tileBuffer_.getLength() > 0) writeTileChange();
}

void VChunker::flushEmptyCellBuffer() {
  if (!emptyCells_.pending) return;
  deliverEmptyCells(emptyCells_.count);
  emptyCells_ = EmptyCellRun{};
}

void VChunker::flushBuffers() {
  flushTextBuffer();
  flushTileBuffer();
  flushEmptyCellBuffer();
}

// A full buffer goes out but for a leading surrogate at its end, which
// waits for its partner: a character beyond 16 bits reaches one text change
// whole, not as two halves that each stand for nothing.
void VChunker::writeFullTextBuffer() {
  const uint16_t last = textBuffer_[TEXT_BUFFER_UNITS - 1];
  if (last < 0xD800 || last > 0xDBFF) return writeTextChange();
  textLength_ = TEXT_BUFFER_UNITS - 1;
  writeTextChange();
  textBuffer_[0] = last;
  textLength_ = 1;
}

void VChunker::writeTileChange() {
  csbmdata &b = bitmap_;
  // The rows stored since the tile last went out go out, first row of the
  // tile first, with their alpha rows (when the source sent an alpha plane)
  // moved up right behind them.  A tile that breaks before it is full
  // comes in several pieces, each row in exactly one of them.
  uint32_t stored = b.rowsStored < b.rowsPerTile ? b.rowsStored : b.rowsPerTile;
  uint32_t from = b.rowsHandedOver < stored ? b.rowsHandedOver : stored;
  uint32_t fresh = stored - from;
  uint64_t length = static_cast<uint64_t>(tileBuffer_.getLength());
  uint64_t colourPlane = static_cast<uint64_t>(b.rowsPerTile) * b.paddedRowSize;
  if (changeItems_.XlTile != nullptr && fresh > 0 && colourPlane <= length) {
    // Stored top-down, row k of the tile sits at rows per tile - 1 - k; the
    // fresh rows are one block either way.
    uint32_t first = (b.imageFlags & SO_BITMAP_BOTTOM_UP) != 0 ? from : b.rowsPerTile - stored;
    uint64_t alphaPadded = (length - colourPlane) / b.rowsPerTile;
    uint8_t *data = tileBuffer_.getData();
    uint8_t *rows = data + static_cast<uint64_t>(first) * b.paddedRowSize;
    uint64_t colour = static_cast<uint64_t>(fresh) * b.paddedRowSize;
    uint64_t alpha = fresh * alphaPadded;
    // What the move writes over is rows already handed over or rows not
    // stored yet, which are copied in afresh when they come.
    if (alpha > 0) std::memmove(rows + colour, data + colourPlane + first * alphaPadded, alpha);
    changeItems_.XlTile(*this, rows, static_cast<uint32_t>(colour + alpha), b.tilePixels,
                        static_cast<uint16_t>(fresh));
  }
  b.rowsHandedOver = stored;
  tileBuffer_.setLength(0);
  incrementChangeItemId();
}

void VChunker::deliverUnbuiltChange() {
  noteUnbuiltCall();
  flushBuffers();
  incrementChangeItemId();
}

uint32_t VChunker::wordAt(const void *record, uint32_t offset) {
  uint32_t w = 0;
  if (record != nullptr) std::memcpy(&w, static_cast<const uint8_t *>(record) + offset, sizeof w);
  return w;
}

void VChunker::incrementRunNumber() {
  ++runNumber_;
  changeItemId_ = runNumber_ << 16;
  textItemId_ = runNumber_ << 16;
}

void VChunker::incrementTextItemId(uint16_t count) {
  textItemId_ += count;
  textOffset_ += count;
}

void VChunker::incrementTextItemId(uint16_t *text, int32_t count) {
  if (count <= 0) return;
  textItemId_ += static_cast<uint32_t>(count);
  textOffset_ += static_cast<uint32_t>(count);
}

// ---------------------------------------------------------------------------
// Characters.

// Whole runs go into the text buffer at once: the per-unit path costs more
// than the rest of a paragraph's text handling.
template <typename Unit>
void VChunker::storeUnits(const Unit *text, uint32_t count) {
  if (count == 0) return;
  if (pending_) {
    flushTileBuffer();
    flushEmptyCellBuffer();
    pending_ = 0;
  }
  if constexpr (sizeof(Unit) != 1) {
    if (textInBytes_) {
      toUnits(textBuffer_, byteBuffer_, textLength_);
      textInBytes_ = false;
    }
  }
  while (count > 0) {
    uint32_t room = TEXT_BUFFER_UNITS - textLength_;
    uint32_t n = count < room ? count : room;
    if constexpr (sizeof(Unit) == 1) {
      if (textLength_ == 0) {
        byteLoan_.recall();
        textInBytes_ = true;
        bytesPrintable_ = true;
      }
      if (textInBytes_) {
        if (!copyTellingPrintable(byteBuffer_ + textLength_, text, n)) bytesPrintable_ = false;
      } else {
        toUnits(textBuffer_ + textLength_, text, n);
      }
    } else {
      toUnits(textBuffer_ + textLength_, text, n);
    }
    textLength_ += n;
    text += n;
    count -= n;
    if (textLength_ == TEXT_BUFFER_UNITS) {
      // Bytes of 8-bit text are no surrogates.
      if constexpr (sizeof(Unit) == 2) {
        writeFullTextBuffer();
      } else {
        writeTextChange();
      }
    }
  }
}

void VChunker::SOPutChar(uint16_t ch, FILTERtag *filter) { storeUnits(&ch, 1); }

void VChunker::SOPutStringA(const char *text, uint32_t count, FILTERtag *filter) {
  if (text == nullptr) return;
  const auto *bytes = reinterpret_cast<const unsigned char *>(text);
  const uint32_t n = static_cast<uint16_t>(count);
  // Most strings start the buffer and fit in it, with nothing else pending:
  // what storeUnits would do with them, without its loop.
  if (textLength_ == 0 && pending_ == 0 && n != 0 && n < TEXT_BUFFER_UNITS) {
    byteLoan_.recall();
    textInBytes_ = true;
    bytesPrintable_ = copyTellingPrintable(byteBuffer_, bytes, n);
    textLength_ = n;
    return;
  }
  storeUnits(bytes, n);
}

void VChunker::SOPutStringW(const uint16_t *text, uint32_t count, FILTERtag *filter) {
  if (text == nullptr) return;
  storeUnits(text, static_cast<uint16_t>(count));
}

// ---------------------------------------------------------------------------
// Breaks and changes.

uint16_t VChunker::SOPutBreak(uint16_t type, uint32_t info, FILTERtag *filter) {
  uint16_t answer = 0;
  uint16_t character = 0;
  bool toSlot = true;
  switch (type) {
    case 1:
    case 2:
    case 3:
    case 19:
    case 20:
      // flushBuffers with its text part inlined: a paragraph's text is
      // flushed here.
      if (textLength_ > 0) writeTextChange();
      flushTileBuffer();
      flushEmptyCellBuffer();
      character = 13;
      break;
    case 5:
      flushBuffers();
      fieldIndex_ = 0;
      character = 10;
      break;
    case 4:
      // Empty cells stay pending: a run may go on past the end of a row.
      flushTextBuffer();
      flushTileBuffer();
      toSlot = false;
      break;
    case 8:
      flushBuffers();
      if (bitmap_.rowsStored >= bitmap_.rowsPerTile) {
        bitmap_.rowsStored = 0;
        bitmap_.rowsHandedOver = 0;
        answer = 1;
      }
      if (bitmap_.alphaRowsStored >= bitmap_.rowsPerTile) {
        bitmap_.alphaRowsStored = 0;
        answer = 1;
      }
      toSlot = false;
      break;
    case 10:
    case 11:
      flushBuffers();
      toSlot = false;
      break;
    default: break;
  }
  if (character != 0) incrementTextItemId(1);
  if (toSlot) {
    callSlot(changeItems_.XlBreak, type, character);
    incrementChangeItemId();
  }
  if (queryBreak(type)) answer = 1;
  return answer;
}

void VChunker::SOPutChange(uint32_t id, uint32_t a1, uint32_t a2, uint32_t a3, FILTERtag *filter) {
  flushBuffers();
  const CHANGEITEMMAPtag &m = changeItems_;
  switch (id) {
    case 8: callSlot(m.XlCharAttribute, a1, a2); break;
    case 9: callSlot(m.XlCharHeight, a1); break;
    case 12: callSlot(m.XlParaAlign, a1); break;
    case 13: callSlot(m.XlParaIndents, a1, a2, a3); break;
    case 14: callSlot(m.XlLineSpacing, a1, a2); break;
    case 20: callSlot(m.XlPageHrzMargins, a1, a2, a3); break;
    case 21: callSlot(m.XlStartTabstops); break;
    case 23: callSlot(m.XlEndTabstops); break;
    case 27: callSlot(m.XlCompatibilityOptions, a1); break;
    case 28: callSlot(m.XlStyle, a1, a2); break;
    case 30: callSlot(m.XlSetCounter, a1, a2, a3); break;
    case 31: callSlot(m.XlPutCounter, a1, a2, a3); break;
    case 34: callSlot(m.XlPageSize, a1, a2, a3); break;
    case 35: callSlot(m.XlPageOrientation, a1, a2); break;
    case 36: callSlot(m.XlPageDoubleSided, a1, a2); break;
    case 37: callSlot(m.XlPageVrtMargins, a1, a2, a3); break;
    case 38: callSlot(m.XlPageVrtAlignment, a1, a2); break;
    case 39: callSlot(m.XlPageForce, a1); break;
    case 40: callSlot(m.XlPageSuppress, a1, a2); break;
    case 41: callSlot(m.XlPageBindingLocation, a1); break;
    case 42: callSlot(m.XlPagePaperSource, a1); break;
    case 46: callSlot(m.XlDisableSubdoc, a1); break;
    case 56: callSlot(m.slot55); break;
    case 57: callSlot(m.XlParaProtect, a1); break;
    case 62: callSlot(m.XlCharSpaceAdjust, a1, a2); break;
    case 63: callSlot(m.XlWordUnderlineMode, a1); break;
    case 64: callSlot(m.XlCharSpaceKerning, a1, a2); break;
    case 65: callSlot(m.XlLanguage, a1); break;
    case 66: callSlot(m.slot65); break;
    case 79: callSlot(m.XlSeparator, a1); break;
    case 84: callSlot(m.XlDateBase, a1, a2); break;
    case 88: callSlot(m.XlDefaultTSWidth, a1, a2, a3); break;
    case 89: callSlot(m.XlDocProperty, a1, a2); break;
    case 92: callSlot(m.XlNumberFormatRef, a1, a2); break;
    case 93: callSlot(m.XlCounterState, a1, a2, a3); break;
    case 94: callSlot(m.XlCharBaselineAdjust, a1, a2); break;
    case 95: callSlot(m.XlAttributeFromStyle, a1, a2, a3); break;
    case 97: callSlot(m.XlParaIndent, a1, a2, a3); break;
    case 98: callSlot(m.XlParaSpaceBefore, a1, a2); break;
    case 99: callSlot(m.XlParaSpaceAfter, a1, a2); break;
    case 100: callSlot(m.XlStartTabstopMod); break;
    case 101: callSlot(m.XlEndTabstopMod); break;
    case 103: callSlot(m.XlParaCharPerLine, a1, a2 != 0); break;
    case 104: callSlot(m.XlParaIndentsInChar, a1, a2, a3); break;
    case 105: callSlot(m.XlParaIndentInChar, a1, a2, a3); break;
    case 106: callSlot(m.slot105); break;
    case 107: callSlot(m.slot106); break;
    case 109: callSlot(m.slot108); break;
    case 116: callSlot(m.XlBkMode, a1); break;
    case 117: callSlot(m.XlBkColor, a1); break;
    case 118: callSlot(m.XlBkBrush, a1); break;
    case 119: callSlot(m.XlAltFontId, a1, a2); break;
    case 120: callSlot(m.XlCounterInfoMod, a1, a2); break;
    case 121: callSlot(m.XlSetParaHyphen, a1); break;
    case 122: callSlot(m.XlSetCounterLevel, a1); break;
    case 125: callSlot(m.XlSSPrintScale, a1, a2, a3); break;
    case 127: callSlot(m.XlSSPrintDirection, a1); break;
    case 128: callSlot(m.XlCriterionId, a1, a2, a3); break;
    case 129: callSlot(m.XlSetParaWidow, a1, a2); break;
    case 131: callSlot(m.slot129); break;
    case 132: callSlot(m.XlSetParaOrphan, a1, a2); break;
    case 133: callSlot(m.XlSSPrintFlags, a1); break;
    case 135: callSlot(m.XlParaPageBreakBefore, a1); break;
    case 144: callSlot(m.XlSheetInfo, a1); break;
    case 145: callSlot(m.XlRowHeight, a1, a2); break;
    case 146: callSlot(m.XlRowProperties, a1); break;
    case 149: callSlot(m.XlCellOrientation, a1); break;
    case 150: callSlot(m.XlCellWrap, a1); break;
    case 151: callSlot(m.XlCellProtection, a1); break;
    case 156: callSlot(m.XlActiveCell, a1, a2, a3); break;
    case 160: callSlot(m.XlSectionProperties, a1); break;
    case 165: callSlot(m.XlSheetStyle, a1, a2); break;
    case 193: callSlot(m.XlLocator, a1, a2, a3); break;
    case 194: callSlot(m.XlEndLocator); break;
    default: break;  // no slot: only counted
  }
  incrementChangeItemId();
}

// ---------------------------------------------------------------------------
// Empty cells.

void VChunker::deliverEmptyCells(uint16_t count) {
  callSlot(changeItems_.XlEmptyCells, count, emptyCells_.w2, emptyCells_.w3, emptyCells_.w4);
  incrementChangeItemId();
}

void VChunker::startEmptyCellRun(uint32_t w2, uint32_t w3, uint32_t w4) {
  emptyCells_ = EmptyCellRun{};
  emptyCells_.pending = 1;
  emptyCells_.w2 = static_cast<uint16_t>(w2);
  emptyCells_.w3 = w3;
  emptyCells_.w4 = w4;
  pending_ = 1;
}

void VChunker::SOPutEmptyCells(uint32_t count, uint32_t w2, uint32_t w3, uint32_t w4, FILTERtag *filter) {
  flushTextBuffer();
  flushTileBuffer();
  if (!(emptyCells_.pending && emptyCells_.w3 == w3 && emptyCells_.w4 == w4)) {
    flushEmptyCellBuffer();
    startEmptyCellRun(w2, w3, w4);
  }
  uint32_t added = count & 0xFFFF;
  uint32_t sum = emptyCells_.count + added;
  if (sum >= EMPTY_CELL_RUN_LIMIT) {
    // The run's count is 16 bits wide: a sum beyond it goes out in full
    // pieces, and a remainder below the limit stays pending.
    while (sum > 0xFFFF) {
      deliverEmptyCells(0xFFFF);
      sum -= 0xFFFF;
    }
    if (sum >= EMPTY_CELL_RUN_LIMIT) {
      deliverEmptyCells(static_cast<uint16_t>(sum));
      emptyCells_ = EmptyCellRun{};
    } else {
      emptyCells_.count = static_cast<uint16_t>(sum);
    }
  } else {
    emptyCells_.count = static_cast<uint16_t>(sum);
  }
  cellCount_ += added;
}

// ---------------------------------------------------------------------------
// Bitmaps and palettes.

void VChunker::setupBitmapControl(const tagSOBITMAPHEADER &header, csbmdata &c) {
  c.imageFlags = header.imageFlags;
  c.rowsStored = 0;
  c.alphaRowsStored = 0;
  c.rowsHandedOver = 0;
  uint32_t width = header.tileWidth;
  uint32_t bits = header.bitsPerPixel;
  // Sizes from the header are worked out in 64 bits: a tile width near 2^32
  // would wrap a 32-bit row size to a small or zero row.
  uint64_t rowSize;
  if (bits == 24) {
    rowSize = static_cast<uint64_t>(width) * 3;
  } else if (bits == 16) {
    rowSize = static_cast<uint64_t>(width) * 2;
  } else if (bits == 1 || bits == 2 || bits == 4 || bits == 8) {
    uint64_t perByte = 8 / bits;
    rowSize = (width + perByte - 1) / perByte;
  } else {
    // Other depths: whole bytes of the row's bits.
    rowSize = (static_cast<uint64_t>(width) * bits + 7) / 8;
  }
  // The row size is kept whole: cut to 16 bits, a row too wide for any
  // tile would pass as a narrow one and overrun the tile buffer.
  uint64_t padded = (rowSize + 3) & ~uint64_t{3};
  if (padded > MAX_PADDED_ROW) UTBailOut(BAIL_TILE_GEOMETRY);
  c.rowSize = static_cast<uint32_t>(rowSize);
  c.paddedRowSize = static_cast<uint32_t>(padded);
  c.tilesAcross = width == 0 ? 1 : static_cast<uint16_t>((uint64_t{header.imageWidth} + width - 1) / width);
  uint32_t tileHeight = header.tileHeight;
  if (c.tilesAcross <= 1) {
    if (c.paddedRowSize == 0) {
      c.rowsPerTile = tileHeight;
    } else if (c.paddedRowSize < TILE_BYTES) {
      c.rowsPerTile = TILE_BYTES / c.paddedRowSize;
      if (tileHeight != 0 && c.rowsPerTile > tileHeight) {
        c.rowsPerTile -= c.rowsPerTile % tileHeight;
      } else {
        c.rowsPerTile = tileHeight;
      }
    } else {
      c.rowsPerTile = 1;
    }
  } else {
    c.rowsPerTile = tileHeight;
  }
  // A tile that the tile buffer cannot hold does not fit the geometry either.
  if (static_cast<uint64_t>(c.rowsPerTile) * c.paddedRowSize > MAX_TILE_BYTES) UTBailOut(BAIL_TILE_GEOMETRY);
  c.tileSize = c.rowsPerTile * c.paddedRowSize;
  c.tileRows = static_cast<uint16_t>(c.rowsPerTile);
  c.tilePixels = static_cast<uint16_t>(width);
}

void VChunker::SOPutBitmapHeader(const tagSOBITMAPHEADER *header, FILTERtag *filter) {
  flushBuffers();
  if (header == nullptr) {
    incrementChangeItemId();
    return;
  }
  callSlot(changeItems_.XlBitmapHeader, *header);
  incrementChangeItemId();
  setupBitmapControl(*header, bitmap_);
}

uint32_t VChunker::alphaRowSize(uint32_t tileWidth, uint32_t format) {
  if (format == 2) return tileWidth * 3;
  if (format == 1 || format == 32) return tileWidth;
  return 0;
}

void VChunker::storeScanLine(Plane plane, const uint8_t *line, const uint8_t *alphaLine, uint32_t alphaFormat) {
  flushTextBuffer();
  flushEmptyCellBuffer();
  csbmdata &b = bitmap_;
  uint32_t &stored = plane == Plane::COLOUR ? b.rowsStored : b.alphaRowsStored;
  if (stored >= b.rowsPerTile) UTBailOut(BAIL_TILE_GEOMETRY);
  if (stored == 0) flushTileBuffer();
  uint32_t alphaRow = alphaLine != nullptr ? alphaRowSize(b.tilePixels, alphaFormat) : 0;
  uint32_t alphaPadded = roundUp4(alphaRow);
  // The alpha plane has a row for each row of the tile: a tile of many empty
  // colour rows (a depth of 0 bits) may still ask for more than a tile holds.
  uint64_t bytes = b.tileSize + static_cast<uint64_t>(b.rowsPerTile) * alphaPadded;
  if (bytes > MAX_TILE_BYTES) UTBailOut(BAIL_TILE_GEOMETRY);
  tileBuffer_.setLength(static_cast<int32_t>(bytes));
  pending_ = 1;
  bool bottomUp = (b.imageFlags & SO_BITMAP_BOTTOM_UP) != 0;
  uint64_t target = bottomUp ? stored : b.rowsPerTile - 1 - stored;
  uint8_t *data = tileBuffer_.getData();
  if (line != nullptr && b.rowSize > 0)
    copyRow(data + target * b.paddedRowSize, line, b.rowSize, (b.imageFlags & SO_BITMAP_REVERSED) != 0);
  if (alphaLine != nullptr && alphaRow > 0) std::memcpy(data + b.tileSize + target * alphaPadded, alphaLine, alphaRow);
  ++stored;
}

void VChunker::SOPutScanLineData(const uint8_t *line, FILTERtag *filter) {
  storeScanLine(Plane::COLOUR, line, nullptr, 0);
}

void VChunker::SOPutScanLineDataWithAlpha(const uint8_t *line, const uint8_t *alpha, uint32_t format,
                                          FILTERtag *filter) {
  storeScanLine(Plane::COLOUR, line, alpha, format);
}

void VChunker::SOPutAlphaScanLineData(const uint8_t *line, FILTERtag *filter) {
  ++alphaScanLineCount_;
  storeScanLine(Plane::ALPHA, line, nullptr, 0);
}

void VChunker::SOStartPalette(FILTERtag *filter) {
  flushBuffers();
  palette_.setLength(0);
}

void VChunker::SOStartAlphaPalette(FILTERtag *filter) {
  flushBuffers();
  palette_.setLength(0);
}

void VChunker::SOPutPaletteEntry(uint32_t r, uint32_t g, uint32_t b, FILTERtag *filter) {
  palette_.append((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16);
}

void VChunker::SOPutAlphaPaletteEntry(uint32_t r, uint32_t g, uint32_t b, FILTERtag *filter) {
  SOPutPaletteEntry(r, g, b, filter);
}

void VChunker::endPalette(void (*routine)(VChunker &, const uint32_t *, uint32_t)) {
  if (palette_.getLength() == 0) return;
  callSlot(routine, palette_.getData(), static_cast<uint32_t>(palette_.getLength()));
  incrementChangeItemId();
  palette_.setLength(0);
}

void VChunker::SOEndPalette(FILTERtag *filter) { endPalette(changeItems_.XlPalette); }

void VChunker::SOEndAlphaPalette(FILTERtag *filter) { endPalette(changeItems_.XlAlphaPalette); }

// ---------------------------------------------------------------------------
// Queries and the filter's own end.

void VChunker::SOGetInfo(uint32_t query, uint32_t *out, FILTERtag *filter) {
  flushBuffers();
  if (out == nullptr) return;
  // (columns - 1) x 65,536 as a 32-bit word; no columns gives 0xFFFF0000.
  if (query == 1) *out = (static_cast<uint32_t>(columnCount_) - 1u) << 16;
  if (query == 3) *out = charSpacing_;
}

void VChunker::SOBailOut(uint32_t code, FILTERtag *filter) { UTBailOut(BAIL_FILTER); }
