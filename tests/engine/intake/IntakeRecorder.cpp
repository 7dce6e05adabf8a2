#include "tests/engine/intake/IntakeRecorder.h"

#include <cstdio>
#include <cstring>

namespace intake_test {

std::vector<std::string> &log() {
  static std::vector<std::string> lines;
  return lines;
}

std::vector<uint8_t> &lastTile() {
  static std::vector<uint8_t> bytes;
  return bytes;
}

namespace {

std::string n(uint64_t v) { return std::to_string(v); }

void put(const std::string &line) { log().push_back(line); }

void recBreak(VChunker &, uint16_t type, uint16_t character) { put("Break " + n(type) + " " + n(character)); }
void recPalette(VChunker &, const uint32_t *entries, uint32_t count) {
  std::string line = "Palette";
  for (uint32_t i = 0; i < count; ++i) line += " " + n(entries[i]);
  put(line);
}
void recAlphaPalette(VChunker &, const uint32_t *, uint32_t count) { put("AlphaPalette " + n(count)); }
void recBitmapHeader(VChunker &, const tagSOBITMAPHEADER &h) { put("BitmapHeader " + n(h.imageWidth)); }
void recTile(VChunker &, uint8_t *data, uint32_t length, uint16_t pixels, uint16_t rows) {
  lastTile().assign(data, data + length);
  put("Tile " + n(length) + " " + n(pixels) + " " + n(rows));
}
void recText(VChunker &, uint16_t *text, uint32_t count) {
  std::string line = "Text " + n(count);
  if (count <= 16) {
    line += " ";
    for (uint32_t i = 0; i < count; ++i) {
      if (text[i] < 128) {
        line += static_cast<char>(text[i]);
      } else {
        char u[8];
        std::snprintf(u, sizeof u, "\\u%04x", text[i]);
        line += u;
      }
    }
  }
  put(line);
}
void recCharAttribute(VChunker &, uint32_t id, uint32_t value) { put("CharAttribute " + n(id) + " " + n(value)); }
void recEndTabstops(VChunker &) { put("EndTabstops"); }
void recParaCharPerLine(VChunker &, uint32_t a, bool on) { put("ParaCharPerLine " + n(a) + " " + n(on)); }
void recEmptyCells(VChunker &, uint16_t count, uint16_t w2, uint32_t w3, uint32_t w4) {
  put("EmptyCells " + n(count) + " " + n(w2) + " " + n(w3) + " " + n(w4));
}
void recLocator(VChunker &, uint32_t a, uint32_t b, uint32_t c) { put("Locator " + n(a) + " " + n(b) + " " + n(c)); }

CHANGEITEMMAPtag makeTable() {
  CHANGEITEMMAPtag t = g_quorChunkerChangeItemMap;
  t.XlBreak = &recBreak;
  t.XlPalette = &recPalette;
  t.XlBitmapHeader = &recBitmapHeader;
  t.XlTile = &recTile;
  t.XlText = &recText;
  t.XlCharAttribute = &recCharAttribute;
  t.XlEndTabstops = &recEndTabstops;
  t.XlEmptyCells = &recEmptyCells;
  t.XlParaCharPerLine = &recParaCharPerLine;
  t.XlAlphaPalette = &recAlphaPalette;
  t.XlLocator = &recLocator;
  return t;
}

}  // namespace

const CHANGEITEMMAPtag &recordingTable() {
  static const CHANGEITEMMAPtag table = makeTable();
  return table;
}

}  // namespace intake_test
