// The host driver's option table: a value is stored in the width its reader
// asks for, so that the reader gets it, or it is refused with the reason.
#include "tools/quorhost/HostOptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/da.h"

namespace {

using quorhost::encodeOption;

struct Encoded {
  bool ok;
  uint32_t id = 0;
  std::vector<uint8_t> bytes;
  std::string why;
};

Encoded encode(const std::string &flavour, const std::string &arg) {
  Encoded e{};
  e.ok = encodeOption(flavour, arg, &e.id, &e.bytes, &e.why);
  return e;
}

TEST(HostOptions, AFlagTheEngineReadsAs16BitsReachesIt) {
  // The engine reads option 87 with a 2-byte buffer: a 4-byte value would
  // answer "too small" and leave the default in place.
  void *doc = DACreateDocument();
  Encoded e = encode("option", "87=0");
  ASSERT_TRUE(e.ok) << e.why;
  DASetOption(doc, e.id, e.bytes.data(), static_cast<uint32_t>(e.bytes.size()));
  uint16_t v = 1;
  uint32_t size = sizeof v;
  EXPECT_EQ(0u, DAGetOption(doc, 87, &v, &size));
  EXPECT_EQ(0u, v);
  DADestroyDocument(doc);
}

TEST(HostOptions, EachKindTakesItsWidth) {
  struct Case {
    const char *flavour, *arg;
    uint32_t id;
    size_t size;
  } cases[] = {
      {"option", "87=1", 87, 2},
      {"option", "remove-font-groups=0", 87, 2},
      {"option", "98=0x3F", 98, 2},
      {"option", "91=10", 91, 4},
      {"option", "54=4294967295", 54, 4},
      {"option", "89=1535,1998", 89, 516},
      {"option", "90=", 90, 516},
      {"option", "92=q4.dtd", 92, 14},
      {"text-option", "78=urn:a,b", 78, 16},
      {"option16", "500=7", 500, 2},
      {"option32", "500=7", 500, 4},
  };
  for (const Case &c : cases) {
    Encoded e = encode(c.flavour, c.arg);
    EXPECT_TRUE(e.ok) << c.arg << ": " << e.why;
    EXPECT_EQ(c.id, e.id) << c.arg;
    EXPECT_EQ(c.size, e.bytes.size()) << c.arg;
  }
  Encoded list = encode("option", "89=1535,1574");
  uint32_t words[3];
  std::memcpy(words, list.bytes.data(), sizeof words);
  EXPECT_EQ(2u, words[0]);
  EXPECT_EQ(1535u, words[1]);
  EXPECT_EQ(1574u, words[2]);
}

TEST(HostOptions, AValueThatCannotBeReadAsGivenIsRefusedWithTheReason) {
  struct Case {
    const char *flavour, *arg, *reason;
  } cases[] = {
      {"option", "87=70000", "16 bits"},
      {"option", "87=-1", "16 bits"},
      {"option", "91=ten", "32 bits"},
      {"option", "91=4294967296", "32 bits"},
      {"option", "89=1535,x", "file type"},
      {"option", "123=1", "neither the engine nor the writer"},
      {"option", "no-such-option=1", "no option number or name"},
      {"option", "87", "ID=VALUE"},
      {"option16", "91=10", "32-bit number"},
      {"option32", "87=1", "16-bit flag"},
      {"text-option", "87=x", "16-bit flag"},
      {"option16", "500=65536", "16 bits"},
  };
  for (const Case &c : cases) {
    Encoded e = encode(c.flavour, c.arg);
    EXPECT_FALSE(e.ok) << c.arg;
    EXPECT_NE(std::string::npos, e.why.find(c.reason)) << c.arg << ": " << e.why;
  }
  std::string many = "89=";
  for (int i = 0; i < 129; ++i) many += (i != 0 ? ",1535" : "1535");
  EXPECT_FALSE(encode("option", many).ok) << "more ids than the record holds";
}

}  // namespace
