#include "TrackerFixture.h"

#include "engine/contexts/Context.h"
#include "platform/xo.h"
#include "vocabulary/QuorlandocNodeFactory.h"
#include "xtree/XRootNode.h"

namespace trackertest {

NodeReference *Services::createTransform(const SOTRANSFORMtag *records, int32_t count, float x, float y,
                                         float angle) {
  TransformCall call{{}, x, y, angle};
  for (int32_t i = 0; i < count; ++i) call.rotations.push_back(records[i].rotation);
  transforms.push_back(call);
  return fresh();
}

NodeReference *Services::createBrush(const SOLOGBRUSHtag &brush, uint32_t backColor, int32_t backMode) {
  brushes.push_back(BrushCall{brush.color, backColor, backMode});
  return fresh();
}

NodeReference *Services::createPalette(const uint32_t *colors, const uint8_t *alpha, int32_t sourceCount,
                                       int32_t entryCount) {
  PaletteCall call{std::vector<uint32_t>(colors, colors + sourceCount), {}, sourceCount, entryCount};
  if (alpha != nullptr) call.alpha.assign(alpha, alpha + sourceCount);
  palettes.push_back(call);
  return fresh();
}

Fixture::Fixture() : xo(XOCreateTree()), tree(new XTree(xo)) {
  tree->getRootNode().suspendWrite();
  tree->addNodeFactory(new QuorlandocNodeFactory());
  stack = new ctest::TestStack(*tree);
  stack->define(DOCUMENT, 0, [](ctest::TestContext &c) {
    c.registerElement(Quorlandoc::NODE_INFO, 0);
    c.registerElement(DrCanvas::NODE_INFO, Quorlandoc::NODE_INFO, 0);
    for (const XNodeInfo *shape : {&DrPolyline::NODE_INFO, &DrPolygon::NODE_INFO, &DrBezier::NODE_INFO}) {
      c.registerElement(*shape, DrCanvas::NODE_INFO, 0);
    }
    c.registerElement(TxR::NODE_INFO, Quorlandoc::NODE_INFO, 0);
    c.registerElement(TxCellStyle::NODE_INFO, Quorlandoc::NODE_INFO, Context::UNIQUE);
  });
  stack->define(CHART, Context::INHERIT_ELEMENTS | Context::INHERIT_STYLE);
  stack->define(BARE, Context::TERMINATING);
  stack->startContext(DOCUMENT, 0);
  document = stack->openNode(Quorlandoc::NODE_INFO);
  stack->setDocumentElement(*document);
  services = new Services(*tree);
  services->stack = stack;
  tracker = new ChunkerStateTracker(*services);
}

Fixture::~Fixture() {
  delete tracker;
  delete services;
  delete stack;
  delete tree;
  XODestroyTree(xo);
}

}  // namespace trackertest
