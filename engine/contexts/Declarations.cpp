#include "engine/contexts/Declarations.h"

#include "engine/contexts/ChunkerContext.h"
#include "util/Exception.h"
#include "vocabulary/QuorlandocElements.h"

namespace decl {

namespace {

// An UNDER step without parent takes the one its INCLUDE step names.
void run(ChunkerContext &context, const Step *steps, const XNodeInfo *chainParent) {
  for (const Step *s = steps; s->op != END; ++s) {
    switch (s->op) {
      case FREE:
        context.registerElement(*s->element, s->flags);
        break;
      case UNDER: {
        const XNodeInfo *parent = s->parent != nullptr ? s->parent : chainParent;
        if (parent == nullptr) throw QelErrException(15, "Declaration list: a chain needs its parent element");
        context.registerElement(*s->element, *parent, s->flags);
        break;
      }
      case INHERIT:
        context.inheritElement(*s->element);
        break;
      case RESOURCES:
        context.registerResources();
        break;
      case PRIMITIVES:
        context.registerDrawingPrimitives(*s->parent);
        break;
      case GROUP:
        context.registerGroupElement();
        break;
      case INCLUDE:
        run(context, s->included, s->parent);
        break;
      case END:
        break;
    }
  }
}

}  // namespace

void declare(ChunkerContext &context, const Step *steps) { run(context, steps, nullptr); }

const Step FREE_WP_SET[] = {
    DECL_FREE(TxCounterMod),   DECL_FREE(TxField),          DECL_FREE(TxInsertObject), DECL_FREE(TxSchar),
    DECL_FREE(TxTextBreak),    DECL_FREE(WpColumnRef),      DECL_FREE(WpDrawLine),     DECL_FREE(WpFooter),
    DECL_FREE(WpFooterRef),    DECL_FREE(WpFrame),          DECL_FREE(WpFrameGroup),   DECL_FREE(WpHeader),
    DECL_FREE(WpHeaderRef),    DECL_FREE(WpNote),           DECL_FREE(WpNoteRef),      DECL_FREE(WpNoteSlot),
    DECL_FREE(WpPageForce),    DECL_FREE(WpPageStyleRef),   DECL_FREE(WpPrintSettingsRef), DECL_FREE(WpTextAdvance),
    DECL_END,
};

const Step COUNTER_PAIR[] = {DECL_FREE(TxCounterLevel), DECL_FREE(TxCounterFormat), DECL_END};

const Step OBJECT_SET[] = {DECL_FREE(ReferencedObject), DECL_FREE(CroppedObject), DECL_FREE(LinkedObject), DECL_END};

const Step STORY_PARAGRAPHS[] = {
    DECL_UNDER(TxP, TxS),
    DECL_UNDER(TxR, TxP),
    DECL_UNDER(TxTable, TxP),
    DECL_END,
};

const Step RUN_INLINES[] = {
    DECL_UNDER(TxCounterMod, TxR),
    DECL_UNDER(TxField, TxR),
    DECL_UNDER(TxInsertObject, TxR),
    DECL_UNDER(TxSchar, TxR),
    DECL_UNDER(TxTextBreak, TxR),
    DECL_END,
};

const Step RUN_OBJECTS[] = {
    DECL_UNDER(ReferencedObject, TxR),
    DECL_FREE(CroppedObject),
    DECL_FREE(LinkedObject),
    DECL_END,
};

const Step STORY_CHAIN[] = {
    DECL_FREE(TxS),
    DECL_INCLUDE(STORY_PARAGRAPHS),
    DECL_INCLUDE(RUN_INLINES),
    DECL_INCLUDE(RUN_OBJECTS),
    DECL_END,
};

const Step LABEL_CHAIN[] = {
    DECL_UNDER_CHAIN(TxS),
    DECL_UNDER(TxR, TxS),
    DECL_UNDER(TxField, TxR),
    DECL_UNDER(TxInsertObject, TxR),
    DECL_UNDER(TxSchar, TxR),
    DECL_UNDER(TxTextBreak, TxR),
    DECL_INCLUDE(RUN_OBJECTS),
    DECL_END,
};

const Step CELL_TEXT[] = {
    DECL_UNDER(TxR, SsCell),
    DECL_UNDER(TxTextBreak, TxR),
    DECL_UNDER(TxSchar, TxR),
    DECL_INCLUDE(RUN_OBJECTS),
    DECL_END,
};

}  // namespace decl
