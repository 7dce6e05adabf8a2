// The document's styles: the named styles the source defines through style
// tags (by tag id and by style id), the de-duplication of finished styles
// (equal unnamed styles are written once and shared by reference), the
// default styles, made the first time they are asked for and placed in the
// style tables, and the document's default character set.
#pragma once
#include <cstdint>

#include "engine/state/SoFormatRecords.h"
#include "engine/state/StyleEnvironment.h"
#include "util/ArrayList.h"
#include "util/DwordHashMap.h"
#include "util/FastHashMap.h"

class DrDrawStyle;
class NodeReference;
class SsCellStyle;
class TxCharStyle;
class TxFont;
class TxParaStyle;
class TxTabGroup;
class XNode;
struct XNodeInfo;

struct StyleRegistryEntry {
  uint32_t tagId;
  uint32_t styleId;         // 0xFFFFFFFF until registered
  uint32_t basedOnStyleId;  // 0xFFFFFFFF until registered
  NodeReference *styleReference;
  SOSTYLEINFOtag styleInfo;
};

class StyleRegistry {
 public:
  static constexpr uint32_t NO_ID = 0xFFFFFFFFu;
  // The platform's identifier of its Unicode character set family, the
  // answer while the document names none.
  static constexpr uint32_t FALLBACK_CHARSET = 0x30100;

  explicit StyleRegistry(StyleEnvironment &environment);
  // Frees the entries only; the style nodes are the tree's.
  virtual ~StyleRegistry();

  // Source styles.
  void registerStyle(NodeReference *style, uint32_t tagId, uint32_t styleId, uint32_t basedOnStyleId,
                     const SOSTYLEINFOtag &info);
  StyleRegistryEntry *getStyleEntryByTagId(uint32_t tagId);
  StyleRegistryEntry *queryStyleEntryByTagId(uint32_t tagId) const;
  StyleRegistryEntry *queryStyleEntryById(uint32_t styleId) const;
  NodeReference *getStyleById(uint32_t styleId) const;
  NodeReference *getStyleByTagId(uint32_t tagId);

  // De-duplication: the style node that stands for the given one (an equal
  // one saved before, or a clone placed in the style table now).  Named
  // styles are never shared.  The flag has no effect.
  TxParaStyle *saveParaStyle(TxParaStyle &style, bool definition);
  TxCharStyle *saveCharStyle(TxCharStyle &style, bool definition);
  DrDrawStyle *saveDrawStyle(DrDrawStyle &style, bool definition);
  SsCellStyle *saveCellStyle(SsCellStyle &style, bool definition);

  // Defaults, each made on first use.
  NodeReference *getDefaultFont();
  TxTabGroup *getDefaultTabGroup();
  NodeReference *getDefaultTabGroupReference();
  TxParaStyle *getDefaultParaStyle();
  NodeReference *getDefaultParaStyleReference();
  TxCharStyle *getDefaultCharStyle();
  NodeReference *getDefaultCharStyleReference();
  DrDrawStyle *getDefaultDrawStyle();
  NodeReference *getDefaultDrawStyleReference();
  SsCellStyle *getDefaultCellStyle();
  NodeReference *getDefaultCellStyleReference();
  NodeReference *getDefaultFormatSpec();

  void setDefaultCellStyle(uint32_t tagId) { defaultCellStyleTagId_ = tagId; }
  // The style registered under the default cell style's tag id while it is
  // alive, else the default cell style.
  SsCellStyle *getDefaultCellStyleForSheet();

  uint32_t getDefaultCharset() const { return defaultCharset_ != 0 ? defaultCharset_ : FALLBACK_CHARSET; }
  bool isDefaultCharsetSet() const { return defaultCharset_ > 0; }
  void setDefaultCharset(uint32_t charset) { defaultCharset_ = charset; }

  // Completes the attributes of the defaults made so far; later defaults are
  // complete when made.  Runs once.
  void saveDefaults();
  // End of the document: every style still held is released.
  void releaseAll();

 private:
  StyleRegistry(const StyleRegistry &) = delete;
  StyleRegistry &operator=(const StyleRegistry &) = delete;

  template <class Style>
  struct Saved {
    typedef FastHashMap<Style *, NodeReference *> Map;
    Map map;
    Saved();
  };
  // A default style node: kept through its reference, so that a node that
  // has been released elsewhere is never touched again.
  struct Default {
    NodeReference *reference = nullptr;
    XNode *node() const;
  };

  template <class Style>
  Style *save(Style &style, typename Saved<Style>::Map &map, const XNodeInfo &table);
  template <class Style>
  Style *createDefault(Default &slot, const XNodeInfo &table);
  void defaultCreated(XNode &node);
  void releaseDefault(Default &slot);
  template <class Style>
  static void forgetSaved(typename Saved<Style>::Map &map, Style &style);
  template <class Style>
  static void releaseSaved(typename Saved<Style>::Map &map);
  XNode *openTable(const XNodeInfo &table);
  void deleteEntries();

  StyleEnvironment *environment_;
  DwordHashMap<StyleRegistryEntry *> entriesByTagId_;
  DwordHashMap<StyleRegistryEntry *> entriesById_;
  ArrayList<NodeReference *> registered_;
  Saved<TxParaStyle> savedParaStyles_;
  Saved<TxCharStyle> savedCharStyles_;
  Saved<DrDrawStyle> savedDrawStyles_;
  Saved<SsCellStyle> savedCellStyles_;
  NodeReference *defaultFormatSpec_ = nullptr;
  Default defaultFont_;
  Default defaultTabGroup_;
  Default defaultParaStyle_;
  Default defaultCharStyle_;
  Default defaultDrawStyle_;
  Default defaultCellStyle_;
  bool defaultsSaved_ = false;
  uint32_t defaultCellStyleTagId_ = NO_ID;
  uint32_t defaultCharset_ = 0;
};
