// Binary content (the pixel data of raster tiles) carried as character data.
// The node keeps two forms of one content, the bytes and their text, and
// rebuilds whichever is missing from the other when it is asked for: the
// producer gives bytes, the writer asks for text.  It is written like any
// text, but the writer does not ask for a break after it.
#pragma once
#include <cstdint>

#include "util/DataBuffer.h"
#include "util/WString.h"
#include "xtree/XTextNode.h"

class XEncodedBytesNode : public XTextNode {
 public:
  // The encoding always points at one of these two, so encodings compare by
  // address.
  static const char *const ENCODING_NONE;
  static const char *const ENCODING_BASE64;
  static const char *const COMPRESSION_NONE;
  static const char *const COMPRESSION_DEFLATE;
  static const XNodeInfo NODE_INFO;

  // (tree, id), (tree, id, text), (tree, id, units, length), (tree, id, units, offset, length).
  using XTextNode::XTextNode;
  ~XEncodedBytesNode() override;

  const XNodeInfo &getNodeInfo() const override { return NODE_INFO; }
  // A new node with the next id, the same encoding and the same bytes.
  XNode *clone() override;
  // The text encoded from the bytes.
  void createStringValue(WString &out) override;
  // New text: the bytes are decoded from it when next asked for.
  void stringValueChanged() override;

  // New bytes (null empties them): the text is encoded from them when next
  // asked for.
  void setRawValue(const unsigned char *bytes, uint32_t count);
  const unsigned char *getRawValue();
  uint32_t getRawValueSize();

  // "base64" selects base64, any other name none.
  void setEncoding(const char *name);
  const char *getEncoding() const { return encoding_; }
  // No compression is applied: the name stays "none".
  void setCompression(const char *name) {}
  const char *getCompression() const { return compression_; }

  // Both append to out.
  static void getEncodedValue(const DataBuffer<unsigned char> &bytes, const char *compression, const char *encoding,
                              WString &out);
  static void getDecodedValue(const WString &text, const char *compression, const char *encoding,
                              DataBuffer<unsigned char> &out);
  // A line feed follows every 64th character.
  static void encodeBase64(const DataBuffer<unsigned char> &bytes, WString &out);
  // Every character outside the base64 alphabet is skipped; a last group of
  // one character carries no whole byte and is dropped.
  static void decodeBase64(const WString &text, DataBuffer<unsigned char> &out);

 private:
  DataBuffer<unsigned char> raw_;
  const char *encoding_ = ENCODING_NONE;
  const char *compression_ = COMPRESSION_NONE;
};
