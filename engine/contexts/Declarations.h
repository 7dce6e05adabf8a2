// Declaration lists: what a context's init() declares, written as data so
// that each context's list reads as one table and the shared groups (the
// free word-processing set, the story and label chains...) are spelled out
// once.
#pragma once
#include <cstdint>

class ChunkerContext;
struct XNodeInfo;

namespace decl {

enum Op : uint8_t {
  END,         // closes a list
  FREE,        // element without parent
  UNDER,       // element under parent
  INHERIT,     // element shared with the context below
  RESOURCES,   // registerResources()
  PRIMITIVES,  // registerDrawingPrimitives(parent)
  GROUP,       // registerGroupElement()
  INCLUDE,     // the steps of another list; a list given as parent there is
               // the "X" of a chain declared under X
};

struct Step {
  Op op;
  const XNodeInfo *element;
  const XNodeInfo *parent;
  uint32_t flags;
  const Step *included;
};

// Runs the steps in order, up to END.
void declare(ChunkerContext &context, const Step *steps);

// Groups several contexts declare.
extern const Step FREE_WP_SET[];
extern const Step COUNTER_PAIR[];
extern const Step OBJECT_SET[];
// tx.p under tx.s, with its run and table.
extern const Step STORY_PARAGRAPHS[];
// What a run holds inline.
extern const Step RUN_INLINES[];
// The referenced object in the run, and the cropped and linked objects.
extern const Step RUN_OBJECTS[];
extern const Step STORY_CHAIN[];
extern const Step CELL_TEXT[];
// The story, run and inline elements of a label; the story goes under the
// element given with the INCLUDE step.
extern const Step LABEL_CHAIN[];

}  // namespace decl

// Step spellings for the lists, inside namespace decl.  Elements are named
// by their vocabulary class.
#define DECL_FREE(E) {FREE, &E::NODE_INFO, nullptr, 0, nullptr}
#define DECL_UNIQUE(E, P) {UNDER, &E::NODE_INFO, &P::NODE_INFO, ChunkerContext::UNIQUE, nullptr}
#define DECL_UNDER(E, P) {UNDER, &E::NODE_INFO, &P::NODE_INFO, 0, nullptr}
#define DECL_UNDER_CHAIN(E) {UNDER, &E::NODE_INFO, nullptr, 0, nullptr}
#define DECL_INHERIT(E) {INHERIT, &E::NODE_INFO, nullptr, 0, nullptr}
#define DECL_RESOURCES {RESOURCES, nullptr, nullptr, 0, nullptr}
#define DECL_PRIMITIVES(P) {PRIMITIVES, nullptr, &P::NODE_INFO, 0, nullptr}
#define DECL_GROUP {GROUP, nullptr, nullptr, 0, nullptr}
#define DECL_INCLUDE(LIST) {INCLUDE, nullptr, nullptr, 0, LIST}
#define DECL_INCLUDE_UNDER(LIST, P) {INCLUDE, nullptr, &P::NODE_INFO, 0, LIST}
#define DECL_END {END, nullptr, nullptr, 0, nullptr}
