#include "engine/state/registry/StyleRegistry.h"

#include <initializer_list>

#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/contexts/ContextStack.h"
#include "engine/state/AttributeFactory.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/NodeReference.h"
#include "xtree/XNode.h"

namespace {

constexpr int32_t MAP_SIZE = 128;

const wchar16 DEFAULT_FONT_NAME[] = {'t', 'i', 'm', 'e', 's', 0};
const wchar16 DEFAULT_FORMAT_SPEC_NAME[] = {'D', 'e', 'f', 'a', 'u', 'l', 't', 0};
const wchar16 TEXT_FORMAT_CODE[] = {'@', 0};

// The table a style node of that element belongs in, or null.
const XNodeInfo *styleTableOf(const XNodeInfo &element) {
  if (&element == &TxParaStyle::NODE_INFO) return &TxParaStyleTable::NODE_INFO;
  if (&element == &TxCharStyle::NODE_INFO) return &TxCharStyleTable::NODE_INFO;
  if (&element == &SsCellStyle::NODE_INFO) return &SsCellStyleTable::NODE_INFO;
  if (&element == &DrDrawStyle::NODE_INFO) return &DrDrawStyleTable::NODE_INFO;
  return nullptr;
}

}  // namespace

template <class Style>
StyleRegistry::Saved<Style>::Saved() : map(Map::ClassHashCodeProc, Map::ClassEqualsProc, MAP_SIZE) {}

XNode *StyleRegistry::Default::node() const { return reference != nullptr ? reference->getNode() : nullptr; }

StyleRegistry::StyleRegistry(StyleEnvironment &environment)
    : environment_(&environment), entriesByTagId_(MAP_SIZE), entriesById_(MAP_SIZE) {}

// At the end of a document releaseAll has run already.  A registry deleted
// while a conversion is torn down outlives neither the context stack nor a
// use for its nodes: the tree that owns them goes next, so only the entries
// are the registry's to free.
StyleRegistry::~StyleRegistry() { deleteEntries(); }

// Source styles.

void StyleRegistry::registerStyle(NodeReference *style, uint32_t tagId, uint32_t styleId, uint32_t basedOnStyleId,
                                  const SOSTYLEINFOtag &info) {
  StyleRegistryEntry *entry = getStyleEntryByTagId(tagId);
  entry->styleId = styleId;
  entry->basedOnStyleId = basedOnStyleId;
  entry->styleReference = style;
  entry->styleInfo = info;
  if (styleId != NO_ID) entriesById_.put(styleId, entry);
  registered_.add(style);
}

StyleRegistryEntry *StyleRegistry::getStyleEntryByTagId(uint32_t tagId) {
  StyleRegistryEntry *entry = entriesByTagId_.get(tagId);
  if (entry == nullptr) {
    entry = new StyleRegistryEntry{tagId, NO_ID, NO_ID, nullptr, SOSTYLEINFOtag{}};
    entriesByTagId_.put(tagId, entry);
  }
  return entry;
}

StyleRegistryEntry *StyleRegistry::queryStyleEntryByTagId(uint32_t tagId) const { return entriesByTagId_.get(tagId); }

StyleRegistryEntry *StyleRegistry::queryStyleEntryById(uint32_t styleId) const { return entriesById_.get(styleId); }

NodeReference *StyleRegistry::getStyleById(uint32_t styleId) const {
  StyleRegistryEntry *entry = entriesById_.get(styleId);
  return entry != nullptr ? entry->styleReference : nullptr;
}

NodeReference *StyleRegistry::getStyleByTagId(uint32_t tagId) { return getStyleEntryByTagId(tagId)->styleReference; }

// De-duplication.

XNode *StyleRegistry::openTable(const XNodeInfo &table) { return environment_->getContextStack().openNode(table); }

// Saved styles are pinned while the map holds them, so that a key is never
// a freed node even when a style has been released before the end.
template <class Style>
Style *StyleRegistry::save(Style &style, typename Saved<Style>::Map &map, const XNodeInfo &table) {
  const bool named = style.isNameSet();
  if (!named) {
    NodeReference *equal = map.get(&style);
    if (equal != nullptr) {
      if (equal->getNode() != nullptr) return static_cast<Style *>(equal->getNode());
      forgetSaved(map, style);
    }
  }
  XNode *tableNode = openTable(table);
  if (tableNode == nullptr) return nullptr;
  Style *copy = static_cast<Style *>(style.clone());
  tableNode->appendChild(*copy);
  NodeReference *reference = copy->getNodeReference();
  copy->attributesDone();
  copy->allChildrenAttached();
  if (!named) {
    copy->lock();
    map.put(copy, reference);
  }
  return copy;
}

// Drops the saved style equal to style, one released already.
template <class Style>
void StyleRegistry::forgetSaved(typename Saved<Style>::Map &map, Style &style) {
  const uint32_t n = map.count();
  Style **keys = map.keys();
  Style *stored = nullptr;
  for (uint32_t i = 0; i < n && stored == nullptr; ++i) {
    if (style.equals(*keys[i])) stored = keys[i];
  }
  delete[] keys;
  if (stored == nullptr) return;
  map.remove(stored);
  stored->unlock();
}

TxParaStyle *StyleRegistry::saveParaStyle(TxParaStyle &style, bool) {
  return save(style, savedParaStyles_.map, TxParaStyleTable::NODE_INFO);
}

TxCharStyle *StyleRegistry::saveCharStyle(TxCharStyle &style, bool) {
  return save(style, savedCharStyles_.map, TxCharStyleTable::NODE_INFO);
}

DrDrawStyle *StyleRegistry::saveDrawStyle(DrDrawStyle &style, bool) {
  return save(style, savedDrawStyles_.map, DrDrawStyleTable::NODE_INFO);
}

SsCellStyle *StyleRegistry::saveCellStyle(SsCellStyle &style, bool) {
  return save(style, savedCellStyles_.map, SsCellStyleTable::NODE_INFO);
}

// Defaults.

template <class Style>
Style *StyleRegistry::createDefault(Default &slot, const XNodeInfo &table) {
  ContextStack &stack = environment_->getContextStack();
  XNode *tableNode = stack.openNode(table, CONTEXT_DOCUMENT);
  if (tableNode == nullptr) return nullptr;
  XNode *node = stack.createXNode(Style::NODE_INFO, NO_ID);
  if (node == nullptr) return nullptr;
  tableNode->appendChild(*node);
  // Taken now: a reference cannot be made once the attributes are done.
  slot.reference = node->getNodeReference();
  return static_cast<Style *>(node);
}

void StyleRegistry::defaultCreated(XNode &node) {
  if (defaultsSaved_) node.attributesDone();
}

NodeReference *StyleRegistry::getDefaultFont() {
  if (defaultFont_.reference == nullptr) {
    TxFont *font = createDefault<TxFont>(defaultFont_, TxFontTable::NODE_INFO);
    if (font == nullptr) return nullptr;
    font->setFontStretch(EFontStretch::NORMAL);
    font->setFontStyle(EFontStyle::NORMAL);
    font->setFontWeight(EFontWeight::NORMAL);
    font->setName(DEFAULT_FONT_NAME);
    font->setSize(PhysicalLength(10.0f, ELinearUnits::POINTS));
    font->setTextCase(ETextCase::NORMAL);
    defaultCreated(*font);
  }
  return defaultFont_.reference;
}

TxTabGroup *StyleRegistry::getDefaultTabGroup() {
  if (defaultTabGroup_.reference == nullptr) {
    TxTabGroup *group = createDefault<TxTabGroup>(defaultTabGroup_, TxTabGroupTable::NODE_INFO);
    if (group == nullptr) return nullptr;
    group->setDefaultTabWidth(AttributeFactory::getPhysicalLength(720));
    group->setDefaultTolerance(AttributeFactory::getPhysicalLength(144));
    group->allChildrenAttached();
    defaultCreated(*group);
  }
  return static_cast<TxTabGroup *>(defaultTabGroup_.node());
}

// The reference getters are asked for every paragraph; once the default
// exists there is nothing to make.
NodeReference *StyleRegistry::getDefaultTabGroupReference() {
  if (defaultTabGroup_.reference == nullptr) getDefaultTabGroup();
  return defaultTabGroup_.reference;
}

TxCharStyle *StyleRegistry::getDefaultCharStyle() {
  if (defaultCharStyle_.reference == nullptr) {
    TxCharStyle *style = createDefault<TxCharStyle>(defaultCharStyle_, TxCharStyleTable::NODE_INFO);
    if (style == nullptr) return nullptr;
    style->setAutoKernAbove(AttributeFactory::getPhysicalLength(160));
    style->setAutoKerning(0);
    if (NodeReference *r = environment_->createNullBrush()) style->setBackBrush(*r);
    if (NodeReference *r = getDefaultFont()) style->setFont(*r);
    style->setTextHidden(0);
    style->setKerning(AttributeFactory::getPhysicalLength(0));
    style->setTextProtected(0);
    if (NodeReference *r = environment_->createSolidRGBBrush(0, 0, 0)) style->setTextBrush(*r);
    style->setTextEffect(ETextEffect::NORMAL);
    style->setTextPosition(ETextPosition::NORMAL);
    style->setTextStrikethrough(ETextStrikethrough::NONE);
    if (NodeReference *r = environment_->createPredefinedUnderline(EPredefinedUnderline::NONE, true, true)) {
      style->setUnderline(*r);
    }
    defaultCreated(*style);
  }
  return static_cast<TxCharStyle *>(defaultCharStyle_.node());
}

NodeReference *StyleRegistry::getDefaultCharStyleReference() {
  if (defaultCharStyle_.reference == nullptr) getDefaultCharStyle();
  return defaultCharStyle_.reference;
}

TxParaStyle *StyleRegistry::getDefaultParaStyle() {
  if (defaultParaStyle_.reference == nullptr) {
    TxParaStyle *style = createDefault<TxParaStyle>(defaultParaStyle_, TxParaStyleTable::NODE_INFO);
    if (style == nullptr) return nullptr;
    const PhysicalLength zero = AttributeFactory::getPhysicalLength(0);
    style->setOutlineLevel(0);
    if (NodeReference *r = environment_->createNullBrush()) style->setBackBrush(*r);
    if (NodeReference *r = environment_->createNullBorder()) style->setBorder(*r);
    if (NodeReference *r = getDefaultCharStyleReference()) style->setCharStyle(*r);
    style->setFirstLineIndent(HorizontalOffset(EHorizontalOrigin::LEFT_MARGIN, zero));
    style->setLeftIndent(HorizontalOffset(EHorizontalOrigin::LEFT_MARGIN, zero));
    style->setHorizontalAlignment(EHorizontalAlignment::LEFT);
    style->setKeepLinesTogether(0);
    style->setKeepWithNextLines(0);
    style->setKeepWithNextPara(0);
    style->setKeepWithPrevPara(0);
    style->setLastLineAlignment(EHorizontalAlignment::DEFAULT);
    style->setLineSpacing(RelativeLength(1.0f));
    style->setLineSpacingType(ELineSpacingType::BASELINE_ABOVE);
    style->setMinOrphanLines(0);
    style->setMinWidowLines(0);
    style->setPageBreakBefore(0);
    style->setRightIndent(HorizontalOffset(EHorizontalOrigin::RIGHT_MARGIN, zero));
    if (NodeReference *r = environment_->createNullPen()) style->setSeparatorBorderPen(*r);
    style->setSpaceAbove(RelativeLength(zero));
    style->setSpaceBelow(RelativeLength(zero));
    style->setSpaceAboveSeparator(zero);
    style->setSpaceBelowSeparator(zero);
    if (NodeReference *r = getDefaultTabGroupReference()) style->setTabGroup(*r);
    defaultCreated(*style);
  }
  return static_cast<TxParaStyle *>(defaultParaStyle_.node());
}

NodeReference *StyleRegistry::getDefaultParaStyleReference() {
  if (defaultParaStyle_.reference == nullptr) getDefaultParaStyle();
  return defaultParaStyle_.reference;
}

DrDrawStyle *StyleRegistry::getDefaultDrawStyle() {
  if (defaultDrawStyle_.reference == nullptr) {
    DrDrawStyle *style = createDefault<DrDrawStyle>(defaultDrawStyle_, DrDrawStyleTable::NODE_INFO);
    if (style == nullptr) return nullptr;
    if (NodeReference *r = environment_->createNullBrush()) style->setBackBrush(*r);
    if (NodeReference *r = environment_->createNullBrush()) style->setBrush(*r);
    NodeReference *black = environment_->createSolidRGBBrush(0, 0, 0);
    NodeReference *solid = environment_->createPredefinedLinetype(EPredefinedLineType::SOLID);
    if (NodeReference *r = environment_->createPen(black, solid, 0)) style->setPen(*r);
    style->setPolyFillMode(EPolyFillMode::E_ALTERNATE);
    defaultCreated(*style);
  }
  return static_cast<DrDrawStyle *>(defaultDrawStyle_.node());
}

NodeReference *StyleRegistry::getDefaultDrawStyleReference() {
  if (defaultDrawStyle_.reference == nullptr) getDefaultDrawStyle();
  return defaultDrawStyle_.reference;
}

SsCellStyle *StyleRegistry::getDefaultCellStyle() {
  if (defaultCellStyle_.reference == nullptr) {
    SsCellStyle *style = createDefault<SsCellStyle>(defaultCellStyle_, SsCellStyleTable::NODE_INFO);
    if (style == nullptr) return nullptr;
    if (NodeReference *r = environment_->createNullBrush()) style->setBackBrush(*r);
    style->setBaselineAngle(environment_->createNormalizedAngle(0));
    if (NodeReference *r = environment_->createNullBorder()) style->setBorder(*r);
    if (NodeReference *r = getDefaultCharStyleReference()) style->setCharStyle(*r);
    if (NodeReference *r = getDefaultFormatSpec()) style->setFormatSpec(*r);
    style->setHorizontalAlignment(EHorizontalAlignment::GENERAL);
    style->setHorizontalIndent(AttributeFactory::getPhysicalLength(0));
    style->setLocked(0);
    style->setMergeAlignment(0);
    style->setTextDirection(ETextDirection::LTR);
    style->setVerticalAlignment(EVerticalAlignment::DEFAULT);
    style->setWrapText(0);
    defaultCreated(*style);
  }
  return static_cast<SsCellStyle *>(defaultCellStyle_.node());
}

NodeReference *StyleRegistry::getDefaultCellStyleReference() {
  if (defaultCellStyle_.reference == nullptr) getDefaultCellStyle();
  return defaultCellStyle_.reference;
}

NodeReference *StyleRegistry::getDefaultFormatSpec() {
  if (defaultFormatSpec_ == nullptr) {
    ContextStack &stack = environment_->getContextStack();
    XNode *table = stack.openNode(SsFormatSpecTable::NODE_INFO, CONTEXT_DOCUMENT);
    if (table == nullptr) return nullptr;
    SsFormatSpec *spec = static_cast<SsFormatSpec *>(stack.createXNode(SsFormatSpec::NODE_INFO, NO_ID));
    table->appendChild(*spec);
    spec->setName(DEFAULT_FORMAT_SPEC_NAME);
    XNode *format = stack.createXNode(SsDefaultFormat::NODE_INFO, NO_ID);
    spec->appendChild(*format);
    XNode *run = stack.createXNode(SsFormatRun::NODE_INFO, NO_ID);
    format->appendChild(*run);
    SsNumberFormatCode *code = static_cast<SsNumberFormatCode *>(stack.createXNode(SsNumberFormatCode::NODE_INFO, NO_ID));
    run->appendChild(*code);
    code->setFormat(TEXT_FORMAT_CODE);
    defaultFormatSpec_ = spec->getNodeReference();
    code->producerRelease();
    run->producerRelease();
    format->producerRelease();
    spec->producerRelease();
  }
  return defaultFormatSpec_;
}

SsCellStyle *StyleRegistry::getDefaultCellStyleForSheet() {
  if (defaultCellStyleTagId_ != NO_ID) {
    StyleRegistryEntry *entry = queryStyleEntryByTagId(defaultCellStyleTagId_);
    XNode *node = entry != nullptr && entry->styleReference != nullptr ? entry->styleReference->getNode() : nullptr;
    if (node != nullptr && &node->getNodeInfo() == &SsCellStyle::NODE_INFO) return static_cast<SsCellStyle *>(node);
  }
  return getDefaultCellStyle();
}

void StyleRegistry::saveDefaults() {
  if (defaultsSaved_) return;
  for (Default *slot :
       {&defaultParaStyle_, &defaultTabGroup_, &defaultCharStyle_, &defaultDrawStyle_, &defaultCellStyle_,
        &defaultFont_}) {
    if (XNode *node = slot->node()) node->attributesDone();
  }
  defaultsSaved_ = true;
}

// Releasing.

void StyleRegistry::releaseDefault(Default &slot) {
  if (XNode *node = slot.node()) node->producerRelease();
  slot.reference = nullptr;
}

template <class Style>
void StyleRegistry::releaseSaved(typename Saved<Style>::Map &map) {
  const uint32_t n = map.count();
  if (n == 0) return;
  Style **keys = map.keys();
  map.clear();
  // A saved style that was also registered has been released already.
  for (uint32_t i = 0; i < n; ++i) {
    if (!keys[i]->isProducerReleased()) keys[i]->producerRelease();
    keys[i]->unlock();
  }
  delete[] keys;
}

void StyleRegistry::releaseAll() {
  for (int32_t i = 0; i < registered_.size(); ++i) {
    NodeReference *reference = registered_.get(i);
    XNode *node = reference != nullptr ? reference->getNode() : nullptr;
    if (node == nullptr || node->isProducerReleased()) continue;
    if (!node->isNodeAttached()) {
      const XNodeInfo *table = styleTableOf(node->getNodeInfo());
      XNode *tableNode = table != nullptr ? openTable(*table) : nullptr;
      // Without a table to write it in, the node stays with whoever made it.
      if (tableNode == nullptr) continue;
      tableNode->appendChild(*node);
    }
    node->producerRelease();
  }
  registered_.clear();

  releaseDefault(defaultFont_);
  releaseDefault(defaultTabGroup_);
  releaseDefault(defaultParaStyle_);
  releaseDefault(defaultCharStyle_);
  releaseDefault(defaultDrawStyle_);
  releaseDefault(defaultCellStyle_);

  releaseSaved<TxParaStyle>(savedParaStyles_.map);
  releaseSaved<TxCharStyle>(savedCharStyles_.map);
  releaseSaved<DrDrawStyle>(savedDrawStyles_.map);
  releaseSaved<SsCellStyle>(savedCellStyles_.map);

  deleteEntries();
}

void StyleRegistry::deleteEntries() {
  if (entriesByTagId_.count() != 0) {
    const uint32_t n = entriesByTagId_.count();
    StyleRegistryEntry **entries = entriesByTagId_.values();
    for (uint32_t i = 0; i < n; ++i) delete entries[i];
    delete[] entries;
  }
  entriesByTagId_.clear();
  entriesById_.clear();
}
