// The font attributes of the character style being edited, and the font
// resource they make: one tx.font, or a tx.font_group with one entry per
// script range when the ranges have fonts of their own.  Each range may have
// an alternate spec, which inherits whatever it leaves unset from the
// default spec.
#pragma once
#include <cstdint>

#include "engine/resources/maps/FontServices.h"
#include "types/Enumerations.h"
#include "util/WString.h"

class NodeReference;
class PhysicalLength;
struct XNodeInfo;

class FontSpec {
 public:
  FontSpec();
  FontSpec(const EFontGroupEntryType &entryType, FontSpec *parent);
  // The parent pointer is copied unchanged.
  FontSpec(const FontSpec &other);
  ~FontSpec();

  // Own value when set, else the parent's, else null (0, the empty string).
  const EFontWeight *getFontWeight() const;
  const EFontStyle *getFontStyle() const;
  const EFontStretch *getFontStretch() const;
  const ETextCase *getTextCase() const;
  const PhysicalLength *getFontSize() const;
  uint32_t getFontNameCharset() const;
  const WString &getFontName() const;
  const WString &getFontFamily() const;

  void setFontWeight(const EFontWeight &weight) { weight_ = &weight; }
  void setFontStyle(const EFontStyle &style) { style_ = &style; }
  void setFontStretch(const EFontStretch &stretch) { stretch_ = &stretch; }
  void setTextCase(const ETextCase &textCase) { textCase_ = &textCase; }
  void setFontFamily(const WString &family) { family_.setValue(family); }
  // An empty name unsets the name and its charset.
  void setFontName(const WString &name, uint32_t charset);
  // Twips, kept in points.
  void setFontSize(uint32_t twips);
  void setFontSizeLogicalUnits(uint32_t units);
  // Everything but the parent and the entry type.
  void resetAll();

  // The spec itself sets something that makes a font; the charset alone
  // does not.
  bool isValidFont() const;
  // The tx.font of the inherited attributes; an invalid spec gives its
  // parent's font, or null without a parent.
  NodeReference *createFont(FontServices &services) const;

  const EFontGroupEntryType &getEntryType() const { return *entryType_; }
  FontSpec *getParent() const { return parent_; }
  void setParent(FontSpec *parent) { parent_ = parent; }

 private:
  FontSpec &operator=(const FontSpec &) = delete;
  // own when set, else what the parent's getter answers.
  template <class T>
  const T *inherited(const T *own, const T *(FontSpec::*getter)() const) const;

  const EFontWeight *weight_ = nullptr;
  const EFontStyle *style_ = nullptr;
  const ETextCase *textCase_ = nullptr;
  const EFontStretch *stretch_ = nullptr;
  PhysicalLength *size_ = nullptr;
  WString name_;
  WString family_;
  uint32_t nameCharset_ = 0;
  FontSpec *parent_ = nullptr;
  const EFontGroupEntryType *entryType_;
};

class FontMap {
 public:
  explicit FontMap(FontServices &services);
  // The alternate specs of the copy inherit from the copy's default spec.
  FontMap(const FontMap &other);
  ~FontMap();

  // Source range code 1 is the far-east range, 3 the non-far-east one,
  // every other code the low range.
  static const EFontGroupEntryType &fontGroupEntryTypeFromSO(uint32_t code);

  // A spec handed out may be changed by the caller, so the map no longer
  // takes itself to be without fonts.
  FontSpec *getDefaultFontSpec();
  // The spec the setters change: the current alternate group's, else the
  // default.
  FontSpec *getCurrentFontSpec();

  void setFontWeight(const EFontWeight &weight);
  void setFontStyle(const EFontStyle &style);
  void setFontStretch(const EFontStretch &stretch);
  void setTextCase(const ETextCase &textCase);
  void setFontSize(int32_t twips);
  void setFontSizeLogicalUnits(int32_t units);
  void setFontName(const WString &name, uint32_t charset);
  void setFontFamily(const WString &family);
  void onAttributeChange();

  // Declares the range's font, replacing the font spec the range had.
  void createAltFont(const WString &name, uint32_t charset, int32_t code);
  void createAltFont(const WString &name, uint32_t charset, const EFontGroupEntryType &type);
  // The setters go to the range's spec until endAltFont.
  void beginAltFont(int32_t code);
  void beginAltFont(const EFontGroupEntryType &type);
  void endAltFont() { currentGroup_ = nullptr; }
  // The range of the text being written, which picks the single font.
  void setCurrentAltFontType(const EFontGroupEntryType &type);
  // The range that picks the single font now: low range until text sets one.
  const EFontGroupEntryType &getCurrentAltFontType() const {
    return currentRange_ != nullptr ? *currentRange_ : EFontGroupEntryType::LOW_RANGE;
  }
  // Keeps the current text range.
  void resetAll();

  // Cached until an attribute changes; null when nothing makes a font.
  // Text asks at every paragraph, so the two answers known without looking
  // come inline; building the font stays out of line.
  NodeReference *getCurrentFont() {
    if (cachedFont_ != nullptr) return cachedFont_;
    if (fontless_) {
      cachedKind_ = FONT_KIND;
      return nullptr;
    }
    return findCurrentFont();
  }
  // The element of the font last built: tx.font or tx.font_group; null
  // with no cached font.
  const XNodeInfo *getCurrentFontKind() const { return cachedKind_; }
  // Known to make no font, whatever the range: no spec of it is valid.
  bool makesNoFont() const { return fontless_; }

 private:
  FontMap &operator=(const FontMap &) = delete;
  // tx.font's element, named here without the vocabulary's header.
  static const XNodeInfo *const FONT_KIND;

  NodeReference *findCurrentFont();
  NodeReference *createFontGroup();

  FontServices *services_;
  NodeReference *cachedFont_ = nullptr;
  const XNodeInfo *cachedKind_ = nullptr;
  FontSpec *alternates_[EFontGroupEntryType::VALUE_COUNT] = {};
  FontSpec *default_ = nullptr;
  const EFontGroupEntryType *currentGroup_ = nullptr;
  const EFontGroupEntryType *currentRange_ = nullptr;
  // No spec of the map makes a font, whatever range or group is current:
  // the current font is null without looking again.  Text asks for it at
  // every paragraph, and a document that sets no font is common.
  bool fontless_ = false;
};
