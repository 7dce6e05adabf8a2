// Headers and streams that a hostile or broken source sends: every size the
// intake works out from a header stays within what it allocated, and a
// header that cannot be met ends the conversion with the tile-geometry code.
// Driven by replay scripts through the filter the engine installs itself in.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/intake/ChangeItemTrace.h"
#include "platform/utbail.h"

namespace {

void ignore(const std::string &) {}

class ScriptedChunker : public VChunker {
 public:
  ScriptedChunker() : VChunker(changeItemTraceTable(&ignore)) {}
};

// Replays the script through a fresh chunker; answers the bail-out code, or
// 0 when the read ends normally.
uint32_t replay(const std::string &script, std::function<void(ScriptedChunker &)> check = nullptr) {
  uint32_t status = 0;
  FILTERtag *f = FLTCreateReplay(script.data(), static_cast<uint32_t>(script.size()), &status);
  EXPECT_NE(nullptr, f) << FLTGetError(nullptr);
  if (f == nullptr) return 0xFFFFFFFF;
  ScriptedChunker c;
  uint32_t code = 0;
  try {
    EXPECT_EQ(0u, c.componentOpen(nullptr, f, 0, 0));
    while (!FLTAtEnd(f)) c.componentRead(f, nullptr);
    if (check) check(c);
  } catch (const UTBailOutError &e) {
    code = e.code;
  }
  FLTDestroy(f);
  return code;
}

std::string row(uint32_t bytes) { return "hex:" + std::string(2 * bytes, '7'); }

TEST(HostileBitmapHeaders, SizesFromTheHeaderNeverWrapAndUnmeetableHeadersEndTheConversion) {
  struct Case {
    const char *name;
    std::string script;
    uint32_t code;
  } cases[] = {
      // No colour bytes and a huge tile height: the alpha plane of every row
      // of the tile would wrap a 32-bit size to a small buffer.
      {"zero depth with alpha rows",
       "SOPutBitmapHeader BITMAPHEADER{imageWidth=1000 imageHeight=10 tileWidth=1000 tileHeight=0x7FFFFFFF "
       "bitsPerPixel=0}\n"
       "SOPutScanLineDataWithAlpha " + row(4) + " " + row(3000) + " 2\n",
       43},
      // A tile width just below 2^32 at 8 bits: the rounded row size wraps to 0.
      {"tile width wrapping the row size",
       "SOPutBitmapHeader BITMAPHEADER{imageWidth=0xFFFFFFFD imageHeight=1 tileWidth=0xFFFFFFFD tileHeight=1 "
       "bitsPerPixel=8}\n"
       "SOPutScanLineData " + row(16) + "\n",
       43},
      {"24-bit row past any tile",
       "SOPutBitmapHeader BITMAPHEADER{imageWidth=0x55555556 tileWidth=0x55555556 tileHeight=1 bitsPerPixel=24}\n", 43},
      // A sound small bitmap still converts.
      {"a sound header",
       "SOPutBitmapHeader BITMAPHEADER{imageWidth=2 imageHeight=1 tileWidth=2 tileHeight=1 bitsPerPixel=24}\n"
       "SOPutScanLineDataWithAlpha " + row(6) + " " + row(6) + " 1\n"
       "SOPutBreak 8 0\n",
       0},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(k.code, replay(k.script));
  }
}

TEST(HostileColumnSets, FortyThousandColumnsAnswerTheirCountWithoutOverflow) {
  std::string script = "SOStartColumnInfo\n";
  for (int i = 0; i < 40000; ++i) script += "SOPutColumnInfoEx 100 0 0\n";
  script += "SOGetInfo 1 &\n";
  uint32_t status = 0;
  FILTERtag *f = FLTCreateReplay(script.data(), static_cast<uint32_t>(script.size()), &status);
  ASSERT_NE(nullptr, f);
  ScriptedChunker c;
  ASSERT_EQ(0u, c.componentOpen(nullptr, f, 0, 0));
  while (!FLTAtEnd(f)) c.componentRead(f, nullptr);
  EXPECT_EQ(39999u << 16, FLTGetOutWord(f, 0));
  EXPECT_EQ(40000u, c.getColumnCount());
  FLTDestroy(f);
}

}  // namespace
