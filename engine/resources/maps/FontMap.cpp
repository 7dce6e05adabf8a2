#include "engine/resources/maps/FontMap.h"

#include "engine/contexts/ContextStack.h"
#include "types/Lengths.h"
#include "vocabulary/text/TextElements.h"

template <class T>
const T *FontSpec::inherited(const T *own, const T *(FontSpec::*getter)() const) const {
  if (own != nullptr) return own;
  return parent_ != nullptr ? (parent_->*getter)() : nullptr;
}

FontSpec::FontSpec() : entryType_(&EFontGroupEntryType::LOW_RANGE) {}

FontSpec::FontSpec(const EFontGroupEntryType &entryType, FontSpec *parent)
    : parent_(parent), entryType_(&entryType) {}

FontSpec::FontSpec(const FontSpec &other)
    : weight_(other.weight_),
      style_(other.style_),
      textCase_(other.textCase_),
      stretch_(other.stretch_),
      size_(other.size_ != nullptr ? new PhysicalLength(*other.size_) : nullptr),
      name_(other.name_),
      family_(other.family_),
      nameCharset_(other.nameCharset_),
      parent_(other.parent_),
      entryType_(other.entryType_) {}

FontSpec::~FontSpec() { resetAll(); }

const EFontWeight *FontSpec::getFontWeight() const { return inherited(weight_, &FontSpec::getFontWeight); }

const EFontStyle *FontSpec::getFontStyle() const { return inherited(style_, &FontSpec::getFontStyle); }

const EFontStretch *FontSpec::getFontStretch() const { return inherited(stretch_, &FontSpec::getFontStretch); }

const ETextCase *FontSpec::getTextCase() const { return inherited(textCase_, &FontSpec::getTextCase); }

const PhysicalLength *FontSpec::getFontSize() const { return inherited(size_, &FontSpec::getFontSize); }

uint32_t FontSpec::getFontNameCharset() const {
  if (nameCharset_ != 0) return nameCharset_;
  return parent_ != nullptr ? parent_->getFontNameCharset() : 0;
}

const WString &FontSpec::getFontName() const {
  if (name_.length() >= 1) return name_;
  return parent_ != nullptr ? parent_->getFontName() : WString::EMPTY_STRING;
}

const WString &FontSpec::getFontFamily() const {
  if (family_.length() >= 1) return family_;
  return parent_ != nullptr ? parent_->getFontFamily() : WString::EMPTY_STRING;
}

void FontSpec::setFontName(const WString &name, uint32_t charset) {
  if (name.length() >= 1) {
    name_.setValue(name);
    nameCharset_ = charset;
  } else {
    name_.setValue(WString::EMPTY_STRING);
    nameCharset_ = 0;
  }
}

void FontSpec::setFontSize(uint32_t twips) {
  PhysicalLength *size = new PhysicalLength(static_cast<float>(twips), ELinearUnits::TWIPS);
  size->convert(ELinearUnits::POINTS);
  delete size_;
  size_ = size;
}

void FontSpec::setFontSizeLogicalUnits(uint32_t units) {
  PhysicalLength *size = new PhysicalLength(static_cast<float>(units), ELinearUnits::LOGICAL_UNITS);
  delete size_;
  size_ = size;
}

void FontSpec::resetAll() {
  delete size_;
  size_ = nullptr;
  weight_ = nullptr;
  style_ = nullptr;
  textCase_ = nullptr;
  stretch_ = nullptr;
  name_.setValue(WString::EMPTY_STRING);
  family_.setValue(WString::EMPTY_STRING);
  nameCharset_ = 0;
}

bool FontSpec::isValidFont() const {
  return name_.length() >= 1 || size_ != nullptr || stretch_ != nullptr || style_ != nullptr ||
         weight_ != nullptr || textCase_ != nullptr || family_.length() >= 1;
}

NodeReference *FontSpec::createFont(FontServices &services) const {
  if (!isValidFont()) return parent_ != nullptr ? parent_->createFont(services) : nullptr;
  // Converted first: a failing conversion must not leave a font open.
  const WString &name = getFontName();
  WString converted;
  if (name.length() >= 1) services.convertToUnicode(name, getFontNameCharset(), converted);

  ContextStack &stack = services.getContextStack();
  TxFont *font = static_cast<TxFont *>(stack.createNode(TxFont::NODE_INFO));
  if (font == nullptr) return nullptr;
  if (name.length() >= 1) font->setName(converted);
  if (const PhysicalLength *size = getFontSize()) font->setSize(*size);
  if (const EFontStretch *stretch = getFontStretch()) font->setFontStretch(*stretch);
  if (const EFontStyle *style = getFontStyle()) font->setFontStyle(*style);
  if (const EFontWeight *weight = getFontWeight()) font->setFontWeight(*weight);
  if (const ETextCase *textCase = getTextCase()) font->setTextCase(*textCase);
  const WString &family = getFontFamily();
  if (family.length() >= 1) font->setFamily(family);
  return stack.releaseNode(TxFont::NODE_INFO);
}

FontMap::FontMap(FontServices &services) : services_(&services) {}

FontMap::FontMap(const FontMap &other)
    : services_(other.services_),
      cachedFont_(other.cachedFont_),
      cachedKind_(other.cachedKind_),
      currentGroup_(other.currentGroup_),
      currentRange_(other.currentRange_) {
  if (other.default_ != nullptr) default_ = new FontSpec(*other.default_);
  for (uint16_t i = 0; i < EFontGroupEntryType::VALUE_COUNT; ++i) {
    if (other.alternates_[i] == nullptr) continue;
    alternates_[i] = new FontSpec(*other.alternates_[i]);
    alternates_[i]->setParent(default_);
  }
}

FontMap::~FontMap() { resetAll(); }

const EFontGroupEntryType &FontMap::fontGroupEntryTypeFromSO(uint32_t code) {
  if (code == 1) return EFontGroupEntryType::FAR_EAST;
  if (code == 3) return EFontGroupEntryType::NON_FAR_EAST;
  return EFontGroupEntryType::LOW_RANGE;
}

FontSpec *FontMap::getDefaultFontSpec() {
  fontless_ = false;
  if (default_ == nullptr) default_ = new FontSpec();
  return default_;
}

FontSpec *FontMap::getCurrentFontSpec() {
  fontless_ = false;
  if (currentGroup_ != nullptr) {
    FontSpec *alternate = alternates_[currentGroup_->getValue()];
    if (alternate != nullptr) return alternate;
  }
  return getDefaultFontSpec();
}

void FontMap::setFontWeight(const EFontWeight &weight) {
  getCurrentFontSpec()->setFontWeight(weight);
  onAttributeChange();
}

void FontMap::setFontStyle(const EFontStyle &style) {
  getCurrentFontSpec()->setFontStyle(style);
  onAttributeChange();
}

void FontMap::setFontStretch(const EFontStretch &stretch) {
  getCurrentFontSpec()->setFontStretch(stretch);
  onAttributeChange();
}

void FontMap::setTextCase(const ETextCase &textCase) {
  getCurrentFontSpec()->setTextCase(textCase);
  onAttributeChange();
}

void FontMap::setFontSize(int32_t twips) {
  getCurrentFontSpec()->setFontSize(static_cast<uint32_t>(twips));
  onAttributeChange();
}

void FontMap::setFontSizeLogicalUnits(int32_t units) {
  getCurrentFontSpec()->setFontSizeLogicalUnits(static_cast<uint32_t>(units));
  onAttributeChange();
}

void FontMap::setFontName(const WString &name, uint32_t charset) {
  getCurrentFontSpec()->setFontName(name, charset);
  onAttributeChange();
}

void FontMap::setFontFamily(const WString &family) {
  getCurrentFontSpec()->setFontFamily(family);
  onAttributeChange();
}

void FontMap::onAttributeChange() {
  cachedFont_ = nullptr;
  cachedKind_ = nullptr;
  fontless_ = false;
}

void FontMap::createAltFont(const WString &name, uint32_t charset, int32_t code) {
  createAltFont(name, charset, fontGroupEntryTypeFromSO(static_cast<uint32_t>(code)));
}

void FontMap::createAltFont(const WString &name, uint32_t charset, const EFontGroupEntryType &type) {
  FontSpec *spec = new FontSpec(type, getDefaultFontSpec());
  if (name.length() >= 1) spec->setFontName(name, charset);
  FontSpec *&slot = alternates_[type.getValue()];
  delete slot;
  slot = spec;
  onAttributeChange();
}

void FontMap::beginAltFont(int32_t code) { beginAltFont(fontGroupEntryTypeFromSO(static_cast<uint32_t>(code))); }

void FontMap::beginAltFont(const EFontGroupEntryType &type) {
  currentGroup_ = &type;
  if (alternates_[type.getValue()] == nullptr) createAltFont(WString::EMPTY_STRING, 0, type);
}

// The range picks among the specs that make fonts; with none, the map stays
// without fonts.
void FontMap::setCurrentAltFontType(const EFontGroupEntryType &type) {
  currentRange_ = &type;
  cachedFont_ = nullptr;
  cachedKind_ = nullptr;
}

void FontMap::resetAll() {
  delete default_;
  default_ = nullptr;
  for (FontSpec *&alternate : alternates_) {
    delete alternate;
    alternate = nullptr;
  }
  currentGroup_ = nullptr;
  onAttributeChange();
}

const XNodeInfo *const FontMap::FONT_KIND = &TxFont::NODE_INFO;

NodeReference *FontMap::findCurrentFont() {
  int32_t validCount = 0;
  FontSpec *candidate = nullptr;
  const EFontGroupEntryType &candidateType =
      currentRange_ != nullptr ? *currentRange_ : EFontGroupEntryType::LOW_RANGE;
  for (FontSpec *spec : alternates_) {
    if (spec == nullptr || !spec->isValidFont()) continue;
    ++validCount;
    if (&spec->getEntryType() == &candidateType) candidate = spec;
  }

  if (validCount > 1 && !services_->areFontGroupsSuppressed()) return createFontGroup();

  FontSpec *spec = candidate != nullptr ? candidate : getCurrentFontSpec();
  cachedFont_ = spec->createFont(*services_);
  cachedKind_ = &TxFont::NODE_INFO;
  // Every alternate inherits from the default spec and the default from
  // nothing, so with no valid spec any range or group makes no font.
  fontless_ = validCount == 0 && (default_ == nullptr || !default_->isValidFont());
  return cachedFont_;
}

NodeReference *FontMap::createFontGroup() {
  ContextStack &stack = services_->getContextStack();
  if (stack.createNode(TxFontGroup::NODE_INFO) == nullptr) return nullptr;

  const auto addEntry = [&](NodeReference *font, const EFontGroupEntryType &type) {
    TxFontGroupEntry *entry = static_cast<TxFontGroupEntry *>(stack.createNode(TxFontGroupEntry::NODE_INFO));
    if (entry == nullptr) return;
    entry->setFont(*font);
    entry->setType(type);
    stack.releaseNode(TxFontGroupEntry::NODE_INFO);
  };

  FontSpec *defaultSpec = getDefaultFontSpec();
  bool defaultTypeHasSlot = false;
  for (FontSpec *spec : alternates_) {
    if (spec == nullptr) continue;
    if (&spec->getEntryType() == &defaultSpec->getEntryType()) defaultTypeHasSlot = true;
    NodeReference *font = spec->createFont(*services_);
    if (font != nullptr) addEntry(font, spec->getEntryType());
  }
  if (!defaultTypeHasSlot) {
    NodeReference *font = defaultSpec->createFont(*services_);
    if (font != nullptr) addEntry(font, defaultSpec->getEntryType());
  }

  cachedFont_ = stack.releaseNode(TxFontGroup::NODE_INFO);
  cachedKind_ = &TxFontGroup::NODE_INFO;
  return cachedFont_;
}
