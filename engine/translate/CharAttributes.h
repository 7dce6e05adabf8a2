// The character attribute switches shared by the character routines, the
// older spreadsheet cell forms and the attribute-from-style routine, and the
// look-up of one attribute along a style's based-on chain.
#pragma once
#include <cstdint>

class CharStyleEditor;
class QuorChunker;
class XNode;

// Switches attribute id (2 to 46) on (value 1) or off (0); anything else
// is ignored.
void SetCharAttribute(CharStyleEditor &editor, uint32_t id, uint32_t value);

// Takes attribute id from the style, or with toggle its opposite.
void ApplyAttributeFromStyle(QuorChunker &chunker, uint32_t id, XNode &style, bool toggle);

// A query answers true and stores the value when the node has the
// attribute.
typedef bool (*CharacterAttributeQuery)(QuorChunker &chunker, XNode *node, void **value);
// The first answer along the style's chain (for a paragraph style, along
// the character styles of its chain), then of the default paragraph style;
// null when none answers.
void *QueryCharacterAttributeFromStyle(QuorChunker &chunker, XNode &style, CharacterAttributeQuery query);

XNode *GetBasedOnStyle(XNode *style);
XNode *GetParaStyle(XNode *style);
XNode *GetCellStyle(XNode *style);
XNode *GetCharStyle(XNode *style);
XNode *GetFont(XNode *style);
XNode *GetDefaultStyle(QuorChunker &chunker);

bool QueryFontWeight(QuorChunker &chunker, XNode *node, void **value);
bool QueryFontStyle(QuorChunker &chunker, XNode *node, void **value);
bool QueryTextCase(QuorChunker &chunker, XNode *node, void **value);
bool QueryUnderline(QuorChunker &chunker, XNode *node, void **value);
bool QueryTextEffect(QuorChunker &chunker, XNode *node, void **value);
bool QueryTextPosition(QuorChunker &chunker, XNode *node, void **value);
bool QueryTextStrikethrough(QuorChunker &chunker, XNode *node, void **value);
bool QueryTextHidden(QuorChunker &chunker, XNode *node, void **value);
bool QueryTextProtected(QuorChunker &chunker, XNode *node, void **value);
