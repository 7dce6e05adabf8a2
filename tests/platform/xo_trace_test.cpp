#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/xo.h"

namespace {

std::string trace(void *xo) {
  uint32_t needed = 0;
  EXPECT_EQ(46u, XOGetCallTrace(xo, nullptr, 0, &needed));
  std::vector<char> buf(needed);
  EXPECT_EQ(0u, XOGetCallTrace(xo, buf.data(), needed, &needed));
  return std::string(buf.data());
}

TEST(XoTrace, RecordsEveryProducerCallWithTheStatusOfFailures) {
  void *xo = XOCreateTree();
  XOStartDocument(xo, 8);  // before the trace: not recorded
  XOSetCallTrace(xo, 1);
  XONODEID_tag e{}, f{};
  uint32_t fragment = 0;
  uint16_t flag = 0;
  int32_t v = 1;
  uint16_t units[] = {'a', '"'};
  XOSIZEDSTRINGtag text{2, units};
  XOSetBreakSchedule(xo, 2, 0);
  XOQueryBreak(xo, &flag);
  XOQueryBreak(xo, &flag);
  XOStartElement(xo, 0x01010001, &e);
  XOAddAttributeAtElement(xo, &e, 0x40010001, &v, sizeof v);
  XOAddIdAttrAsValueAtElement(xo, &e, 0x4A010000, 3);
  XOAddIdRefAttrAsValueAtElement(xo, &e, 0x4B010002, 9);
  XOStartFragment(xo, 0x01010002, &f, &fragment);
  XOSetActiveFragment(xo, fragment);
  XOCharacters(xo, &text);
  XOAsciiCharacters(xo, reinterpret_cast<const uint8_t *>("a\""), 2);
  XOAddCData(xo, &text);
  XOAddComment(xo, &text);
  XOSetActiveFragment(xo, 0);
  XOEndFragment(xo, fragment);
  XOEndElement(xo);
  XOEndElement(xo);  // nothing open: fails
  XOEndDocument(xo);
  EXPECT_EQ(
      "QueryBreak\n"
      "QueryBreak -> break\n"
      "StartElement 0x01010001\n"
      "AddAttribute 0x40010001\n"
      "AddId 0x4A010000 3\n"
      "AddIdRef 0x4B010002 9\n"
      "StartFragment 0x01010002 -> 1\n"
      "SetActiveFragment 1\n"
      "Characters \"a\\u0022\"\n"
      "Characters \"a\\u0022\"\n"  // the same text as its ASCII bytes
      "CData \"a\\u0022\"\n"
      "Comment \"a\\u0022\"\n"
      "SetActiveFragment 0\n"
      "EndFragment 1\n"
      "EndElement\n"
      "EndElement = 18\n"
      "EndDocument\n",
      trace(xo));
  // Turning it on again starts afresh; off forgets and stops.
  XOSetCallTrace(xo, 1);
  EXPECT_EQ("", trace(xo));
  XOSetCallTrace(xo, 0);
  XOQueryBreak(xo, &flag);
  EXPECT_EQ("", trace(xo));
  XODestroyTree(xo);
}

}  // namespace
