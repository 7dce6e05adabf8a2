#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestVocabulary.h"
#include "util/DataBuffer.h"
#include "util/WString.h"
#include "xtree/XEncodedBytesNode.h"
#include "xtree/XTree.h"

using namespace xtest;

namespace {

std::string narrow(const WString &w) {
  std::string s;
  for (int32_t i = 0; i < w.length(); ++i) s += w[i] == 10 ? '|' : static_cast<char>(w[i]);
  return s;
}

std::vector<unsigned char> counting(size_t n) {
  std::vector<unsigned char> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i * 7 + 1);
  return v;
}

class EncodedBytesTest : public ::testing::Test {
 protected:
  void SetUp() override { tree = new XTree(nullptr); }
  void TearDown() override {
    for (XNode *n : nodes) delete n;
    delete tree;
  }
  XEncodedBytesNode &node(const char *encoding, const std::vector<unsigned char> &bytes) {
    XEncodedBytesNode *n = tree->createEncodedBytesNode();
    nodes.push_back(n);
    n->setEncoding(encoding);
    n->setRawValue(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return *n;
  }
  std::vector<unsigned char> raw(XEncodedBytesNode &n) {
    const unsigned char *p = n.getRawValue();
    return std::vector<unsigned char>(p, p + n.getRawValueSize());
  }
  XTree *tree = nullptr;
  std::vector<XNode *> nodes;
};

TEST_F(EncodedBytesTest, Base64FollowsTheAlphabetAndPadding) {
  const struct {
    const char *bytes;
    const char *text;
  } cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"},
      {"\xff\xfe\xfd", "//79"}, {"\xfb\xef", "++8="},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.bytes);
    std::string b = c.bytes;
    XEncodedBytesNode &n = node("base64", std::vector<unsigned char>(b.begin(), b.end()));
    EXPECT_EQ(c.text, narrow(n.getTextValue()));
  }
}

// A line feed follows every 64th character, and only that.
TEST_F(EncodedBytesTest, Base64BreaksLinesAfterEvery64Characters) {
  const struct {
    size_t bytes;
    size_t characters;    // line feeds not counted
    const char *padding;  // ends the characters
  } cases[] = {
      {45, 60, ""}, {46, 64, "=="}, {47, 64, "="}, {48, 64, ""}, {49, 68, "=="}, {96, 128, ""}, {1, 4, "=="},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.bytes);
    std::string t = narrow(node("base64", counting(c.bytes)).getTextValue());
    std::string characters;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] == '|') {
        EXPECT_EQ(0u, characters.size() % 64) << "line feed at " << i;
      } else {
        characters += t[i];
      }
    }
    EXPECT_EQ(c.characters, characters.size());
    EXPECT_EQ(c.characters / 64, t.size() - characters.size());
    EXPECT_EQ(c.characters % 64 == 0, t.back() == '|');
    std::string padding = c.padding;
    EXPECT_EQ(padding, characters.substr(characters.size() - padding.size()));
    EXPECT_NE('=', characters[characters.size() - padding.size() - 1]);
  }
}

TEST_F(EncodedBytesTest, EitherFormIsRebuiltFromTheOther) {
  for (size_t n : {0, 1, 2, 3, 47, 48, 49, 200}) {
    SCOPED_TRACE(n);
    std::vector<unsigned char> bytes = counting(n);
    XEncodedBytesNode &source = node("base64", bytes);
    XEncodedBytesNode &copy = node("base64", {});
    copy.setTextValue(source.getTextValue());
    EXPECT_EQ(bytes, raw(copy));
  }
}

TEST_F(EncodedBytesTest, DecodingSkipsWhatIsNotInTheAlphabet) {
  const struct {
    const char *text;
    const char *bytes;
  } cases[] = {
      {"Zm9v\nYmFy", "foobar"}, {" Z m 9 v ", "foo"}, {"Zm9vYg", "foob"}, {"Zm9vY", "foo"},  // a lone sixth drops
      {"Zm8", "fo"},           {"=Z=g=", "f"},      {"", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    XEncodedBytesNode &n = node("base64", {});
    n.setTextValue(WString(c.text));
    std::vector<unsigned char> got = raw(n);
    EXPECT_EQ(c.bytes, std::string(got.begin(), got.end()));
  }
}

TEST_F(EncodedBytesTest, NoneKeepsOneCharacterPerByte) {
  XEncodedBytesNode &n = node("none", {0x00, 0x41, 0xFF});
  WString &t = n.getTextValue();
  ASSERT_EQ(3, t.length());
  EXPECT_EQ(0x41, t[1]);
  EXPECT_EQ(0xFF, t[2]);
  // Characters above 255 keep their low 8 bits only.
  const wchar16 wide[] = {0x0141, 0x7F, 0xABCD};
  n.setTextValue(wide, 3);
  EXPECT_EQ((std::vector<unsigned char>{0x41, 0x7F, 0xCD}), raw(n));
  EXPECT_STREQ("none", n.getEncoding());
  n.setEncoding("anything else");
  EXPECT_EQ(XEncodedBytesNode::ENCODING_NONE, n.getEncoding());
}

TEST_F(EncodedBytesTest, AnEncodingChangeRebuildsTheTextOnlyWhenThereAreBytes) {
  XEncodedBytesNode &n = node("none", {'M', 'a', 'n'});
  EXPECT_EQ("Man", narrow(n.getTextValue()));
  n.setEncoding("base64");
  EXPECT_EQ(XEncodedBytesNode::ENCODING_BASE64, n.getEncoding());
  EXPECT_EQ("TWFu", narrow(n.getTextValue()));

  // Without bytes the text is kept and read in the new encoding.
  XEncodedBytesNode &t = node("none", {});
  t.setTextValue(WString("TWFu"));
  t.setEncoding("base64");
  EXPECT_EQ("TWFu", narrow(t.getTextValue()));
  EXPECT_EQ((std::vector<unsigned char>{'M', 'a', 'n'}), raw(t));
  EXPECT_STREQ("none", t.getCompression());
  t.setCompression(XEncodedBytesNode::COMPRESSION_DEFLATE);
  EXPECT_EQ(XEncodedBytesNode::COMPRESSION_NONE, t.getCompression());
}

TEST_F(EncodedBytesTest, AClonesCarriesTheSameBytesAndText) {
  XEncodedBytesNode &n = node("base64", counting(50));
  XNode *c = n.clone();
  nodes.push_back(c);
  XEncodedBytesNode &copy = *static_cast<XEncodedBytesNode *>(c);
  EXPECT_NE(n.getId(), copy.getId());
  EXPECT_EQ(&XEncodedBytesNode::NODE_INFO, &copy.getNodeInfo());
  EXPECT_NE(&XTextNode::NODE_INFO, &copy.getNodeInfo());
  EXPECT_EQ(XEncodedBytesNode::ENCODING_BASE64, copy.getEncoding());
  EXPECT_EQ(raw(n), raw(copy));
  EXPECT_TRUE(copy.getTextValue().equals(n.getTextValue()));
  EXPECT_TRUE(n.equals(copy));
  EXPECT_EQ(n.hashCode(), copy.hashCode());
}

TEST_F(EncodedBytesTest, StaticCodecsAppend) {
  DataBuffer<unsigned char> bytes;
  bytes.append('f');
  WString out("x");
  XEncodedBytesNode::getEncodedValue(bytes, XEncodedBytesNode::COMPRESSION_NONE, "base64", out);
  EXPECT_EQ("xZg==", narrow(out));
  DataBuffer<unsigned char> back;
  back.append('y');
  XEncodedBytesNode::getDecodedValue(WString("Zg=="), XEncodedBytesNode::COMPRESSION_NONE,
                                     XEncodedBytesNode::ENCODING_BASE64, back);
  ASSERT_EQ(2, back.getLength());
  EXPECT_EQ('f', back.getData()[1]);
}

}  // namespace
