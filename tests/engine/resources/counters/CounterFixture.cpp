#include "CounterFixture.h"

#include "platform/xo.h"
#include "vocabulary/QuorlandocNodeFactory.h"
#include "xtree/XRootNode.h"

namespace counters_test {

namespace {

class TestContext : public Context {
 public:
  TestContext(ContextStack &stack, uint32_t type, uint32_t id, Context *parent, uint16_t flags)
      : Context(stack, type, id, parent, flags) {}
  void init() override {
    Context::init();
    switch (getType()) {
      case DOCUMENT:
        registerElement(Quorlandoc::NODE_INFO, 0);
        registerElement(TxCounterTable::NODE_INFO, Quorlandoc::NODE_INFO, 0);
        registerElement(TxCounterFormatTable::NODE_INFO, Quorlandoc::NODE_INFO, 0);
        registerElement(TxCounterStyleTable::NODE_INFO, Quorlandoc::NODE_INFO, 0);
        registerElement(TxCounterFormat::NODE_INFO, 0);
        registerElement(TxFieldSource::NODE_INFO, TxCounterFormat::NODE_INFO, 0);
        registerElement(TxCounterLevel::NODE_INFO, 0);
        registerElement(TxP::NODE_INFO, Quorlandoc::NODE_INFO, 0);
        registerElement(TxInsertCounter::NODE_INFO, TxP::NODE_INFO, 0);
        break;
      case INSERT_IN_FORMAT:
        registerElement(TxInsertCounter::NODE_INFO, TxCounterFormat::NODE_INFO, 0);
        break;
      case ATTACHED_FORMAT:
        registerElement(TxCounterFormat::NODE_INFO, Quorlandoc::NODE_INFO, 0);
        break;
      default:
        break;
    }
  }
};

class TestStack : public ContextStack {
 public:
  explicit TestStack(XTree &tree) : ContextStack(tree) {}
  Context *createContext(uint32_t type, uint32_t id, Context *parent) override {
    uint16_t flags = Context::INHERIT_ELEMENTS;
    if (type == TERMINATING) flags = Context::TERMINATING;
    return new TestContext(*this, type, id, parent, flags);
  }
};

}  // namespace

CounterFixture::CounterFixture() : xo_(XOCreateTree()), tree_(new XTree(xo_)) {
  tree_->getRootNode().suspendWrite();
  tree_->addNodeFactory(new QuorlandocNodeFactory());
  stack_ = new TestStack(*tree_);
  stack_->startContext(DOCUMENT, 0);
  doc_ = static_cast<Quorlandoc *>(stack_->openNode(Quorlandoc::NODE_INFO));
  stack_->setDocumentElement(*doc_);
  map_ = new CounterInfoMap(*stack_);
}

CounterFixture::~CounterFixture() {
  map_->close();
  delete map_;
  delete stack_;
  delete tree_;
  XODestroyTree(xo_);
}

CounterInfo *CounterFixture::define(uint32_t code, uint16_t level, const SOCOUNTERtag &r) {
  CounterInfo *c = map_->getCounterInfo(code, level);
  if (c == nullptr || c->isDone()) c = map_->createCounterInfo(code, level);
  if (c == nullptr) return nullptr;
  c->setStart(r.start);
  c->setIncrement(r.increment);
  c->setFrequency(r.frequency);
  c->setMinWidthTwips(r.minWidthTwips);
  c->setLeftIndentTwips(r.leftIndentTwips);
  c->setMinGapTwips(r.minGapTwips);
  c->setFlags(static_cast<int32_t>(r.flags));
  c->setNumberingStyle(r.numberingStyle);
  c->setCounterFormatTagId(r.counterFormatTagId);
  map_->finishCounter(*c);
  return c;
}

void CounterFixture::defineFormat(uint32_t tag, int32_t runs) {
  map_->beginCounterFormat(tag);
  stack_->openNode(TxCounterFormat::NODE_INFO);
  XNode *source = stack_->openNode(TxFieldSource::NODE_INFO);
  for (int32_t i = 0; i < runs; ++i) {
    XNode *run = stack_->createXNode(TxFieldRun::NODE_INFO, XTree::ALLOCATE_NODE_ID);
    source->appendChild(*run);
  }
  map_->endCounterFormat();
}

XNode &CounterFixture::table(const XNodeInfo &element) { return *stack_->openNode(element); }

SOCOUNTERtag plainRecord(uint32_t tag, uint32_t style) {
  SOCOUNTERtag r{};
  r.start = 1;
  r.increment = 1;
  r.counterFormatTagId = tag;
  r.numberingStyle = style;
  return r;
}

}  // namespace counters_test
