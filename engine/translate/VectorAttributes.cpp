// The drawing attributes a vector section selects before it draws: brush,
// modes, colours, transform and clipping go to the formatting state; pen,
// fill rule, font and text colour to the styles being edited.  Nothing is
// written until a primitive or text uses them.
#include <cstdlib>
#include <cstring>

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/intake/ChangeItems.h"
#include "engine/resources/factories/BrushFactory.h"
#include "engine/resources/factories/PenFactory.h"
#include "engine/resources/maps/FontMap.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "engine/translate/Drawing.h"
#include "engine/translate/SoVectorRecords.h"
#include "types/Enumerations.h"
#include "util/WString.h"
#include "vocabulary/QuorlandocElements.h"

namespace {

// The generic family of the pitch-and-family byte's family bits.
const char *genericFamily(uint32_t pitchAndFamily) {
  switch (pitchAndFamily & 0xF0) {
    case 0x00: return "decorative";
    case 0x20:
    case 0x50: return "sans-serif";
    case 0x30: return "serif";
    case 0x40: return "cursive";
    default: return "";
  }
}

// The face name without the blanks around it, each byte widened as it is.
WString faceNameOf(const SOLOGFONTtag &font) {
  size_t length = strnlen(font.faceName, sizeof font.faceName);
  size_t first = 0;
  while (first < length && font.faceName[first] == ' ') ++first;
  while (length > first && font.faceName[length - 1] == ' ') --length;
  WString name;
  for (size_t k = first; k < length; ++k) name.append(static_cast<wchar16>(static_cast<uint8_t>(font.faceName[k])));
  return name;
}

}  // namespace

void XlSelectFont(VChunker &chunker, const SOLOGFONTtag &font) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  CharStyleEditor &editor = *scope.state->getCharStyleEditor();
  FontMap *fonts = editor.getFontMap();
  TxCharStyle *style = editor.editStyle();
  if (fonts == nullptr || style == nullptr) return;
  if (font.height != 0) fonts->setFontSizeLogicalUnits(font.height < 0 ? -font.height : font.height);
  bool turned = font.escapement != 0 && font.escapement != 3600;
  scope.state->setBaselineAngle(turned ? scope.stack->createNormalizedAngle(font.escapement)
                                       : Angle(0.0f, EAngularUnits::DEGREES));
  if (font.weight == 700) fonts->setFontWeight(EFontWeight::BOLD);
  if (font.weight == 400) fonts->setFontWeight(EFontWeight::NORMAL);
  fonts->setFontStyle(font.italic != 0 ? EFontStyle::ITALIC : EFontStyle::NORMAL);
  editor.setSingleUnderline(font.underline != 0);
  style->setTextStrikethrough(font.strikeOut != 0 ? ETextStrikethrough::SINGLE : ETextStrikethrough::NONE);
  fonts->setFontFamily(WString(genericFamily(font.pitchAndFamily)));
  // A face name without a character set of its own is in the one in force.
  uint32_t charset = font.charSet != 0 ? font.charSet : scope.state->getActiveCharset();
  fonts->setFontName(faceNameOf(font), charset);
}

void XlSelectPen(VChunker &chunker, const SOLOGPENtag &pen) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  PenFactory *pens = scope.engine->getPenFactory();
  NodeReference *made = pens != nullptr ? pens->createPen(pen) : nullptr;
  if (made == nullptr) return;
  if (DrDrawStyle *style = scope.state->getDrawStyleEditor().editStyle()) style->setPen(*made);
}

void XlPolyFillMode(VChunker &chunker, uint32_t mode) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  DrDrawStyle *style = scope.state->getDrawStyleEditor().editStyle();
  if (style == nullptr) return;
  if (mode == 1) style->setPolyFillMode(EPolyFillMode::E_ALTERNATE);
  if (mode == 2) style->setPolyFillMode(EPolyFillMode::E_WINDING);
}

void XlVectorTextColor(VChunker &chunker, uint32_t colour) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  BrushFactory *brushes = scope.engine->getBrushFactory();
  NodeReference *brush = brushes != nullptr ? brushes->createSolidBrush(colour) : nullptr;
  if (brush == nullptr) return;
  if (TxCharStyle *style = scope.state->getCharStyleEditor()->editStyle()) style->setTextBrush(*brush);
}

void XlSelectBrush(VChunker &chunker, const SOLOGBRUSHtag &brush) {
  DrawingScope scope;
  if (EnterDrawing(chunker, scope)) scope.state->setCurrentLogBrush(brush);
}

void XlDrawMode(VChunker &chunker, uint32_t mode) {
  DrawingScope scope;
  if (EnterDrawing(chunker, scope)) scope.state->setDrawingMode(static_cast<int32_t>(mode));
}

void XlVectorBkMode(VChunker &chunker, uint32_t mode) {
  DrawingScope scope;
  if (EnterDrawing(chunker, scope)) scope.state->setDrawingBackMode(static_cast<int32_t>(mode));
}

void XlVectorBkColor(VChunker &chunker, uint32_t colour) {
  DrawingScope scope;
  if (EnterDrawing(chunker, scope)) scope.state->setDrawingBackColor(colour);
}

void XlObjectTransform(VChunker &chunker, const SOTRANSFORMtag *records, int32_t count) {
  DrawingScope scope;
  if (EnterDrawing(chunker, scope)) scope.state->setCurrentTransform(records, records != nullptr ? count : 0);
}

void XlClipMode(VChunker &chunker, uint32_t mode) {
  DrawingScope scope;
  if (EnterDrawing(chunker, scope)) scope.state->setDrawingClipMode(static_cast<int32_t>(mode));
}
