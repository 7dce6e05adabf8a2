// Which released resources keep an element of their own even when an equal
// one was released before.
//
// Equality of two nodes says only that their attributes and children match.
// For most resources that is enough to share one element, but some carry an
// identity that their attributes do not show: a named style stands for one
// entry of the source's style sheet; a counter, a counter style, a level of
// it and a counter change each belong to one list or one place in the text;
// a pattern brush holds content of its own.  Whoever de-duplicates resources
// (the style registry, the unique-node maps) asks here before looking a node
// up by value.
#pragma once

class XNode;

// True for a named style (any element derived from AbstractStyle whose name
// is set, even to the empty string), tx.counter, tx.counter_style,
// tx.counter_level, tx.counter_mod and pattern_brush.
bool isNeverMerged(const XNode &node);
