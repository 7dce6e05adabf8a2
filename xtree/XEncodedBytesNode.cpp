#include "xtree/XEncodedBytesNode.h"

#include <cstring>
#include <limits>

#include "util/Exception.h"
#include "xtree/Namespace.h"
#include "xtree/XTree.h"

const char *const XEncodedBytesNode::ENCODING_NONE = "none";
const char *const XEncodedBytesNode::ENCODING_BASE64 = "base64";
const char *const XEncodedBytesNode::COMPRESSION_NONE = "none";
const char *const XEncodedBytesNode::COMPRESSION_DEFLATE = "deflate";

// Its own record, so that the writer can tell it from plain text.
const XNodeInfo XEncodedBytesNode::NODE_INFO = {&Namespace::UNKNOWN_NAMESPACE, XTextNode::TAG_NAME, 0,
                                                XNodeInfo::EMPTY, nullptr, nullptr, 0};

namespace {

const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int32_t LINE_CHARACTERS = 64;
constexpr wchar16 LINE_FEED = 10;

bool isBase64(const char *encoding) {
  return encoding != nullptr && (encoding == XEncodedBytesNode::ENCODING_BASE64 ||
                                 std::strcmp(encoding, XEncodedBytesNode::ENCODING_BASE64) == 0);
}

// The 6-bit value of a base64 character, or -1 for any other character.
int sextet(wchar16 c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Text that would no longer fit a string is refused before any of it is built.
void checkRoom(const WString &out, int64_t more) {
  if (more > std::numeric_limits<int32_t>::max() - 1 - static_cast<int64_t>(out.length())) {
    throw Exception(QUOR_ERR_RANGE, "XEncodedBytesNode: encoded text too long");
  }
}

}  // namespace

XEncodedBytesNode::~XEncodedBytesNode() {}

void XEncodedBytesNode::setRawValue(const unsigned char *bytes, uint32_t count) {
  if (count > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
    throw Exception(QUOR_ERR_RANGE, "XEncodedBytesNode.setRawValue: too many bytes");
  }
  raw_.setValue(bytes, static_cast<int32_t>(count));
  externalValueChanged();
}

const unsigned char *XEncodedBytesNode::getRawValue() {
  if (raw_.getLength() == 0) getDecodedValue(getTextValue(), compression_, encoding_, raw_);
  return raw_.getData();
}

uint32_t XEncodedBytesNode::getRawValueSize() {
  getRawValue();
  return static_cast<uint32_t>(raw_.getLength());
}

void XEncodedBytesNode::setEncoding(const char *name) {
  const char *encoding = isBase64(name) ? ENCODING_BASE64 : ENCODING_NONE;
  if (encoding == encoding_) return;
  encoding_ = encoding;
  if (raw_.getLength() > 0) externalValueChanged();
}

void XEncodedBytesNode::createStringValue(WString &out) { getEncodedValue(raw_, compression_, encoding_, out); }

void XEncodedBytesNode::stringValueChanged() { raw_.setLength(0); }

XNode *XEncodedBytesNode::clone() {
  XEncodedBytesNode *copy = getTree().createEncodedBytesNode();
  try {
    copy->setEncoding(encoding_);
    copy->setRawValue(getRawValue(), getRawValueSize());
  } catch (...) {
    delete copy;
    throw;
  }
  return copy;
}

void XEncodedBytesNode::getEncodedValue(const DataBuffer<unsigned char> &bytes, const char *compression,
                                        const char *encoding, WString &out) {
  if (isBase64(encoding)) {
    encodeBase64(bytes, out);
    return;
  }
  int32_t n = bytes.getLength();
  checkRoom(out, n);
  out.insureCapacity(out.length() + n);
  for (int32_t i = 0; i < n; ++i) out.append(static_cast<wchar16>(bytes.getData()[i]));
}

void XEncodedBytesNode::getDecodedValue(const WString &text, const char *compression, const char *encoding,
                                        DataBuffer<unsigned char> &out) {
  if (isBase64(encoding)) {
    decodeBase64(text, out);
    return;
  }
  const wchar16 *units = text.value();
  for (int32_t i = 0; i < text.length(); ++i) out.append(static_cast<unsigned char>(units[i] & 0xFF));
}

void XEncodedBytesNode::encodeBase64(const DataBuffer<unsigned char> &bytes, WString &out) {
  const int64_t n = bytes.getLength();
  if (n <= 0) return;
  const int64_t characters = (n + 2) / 3 * 4;
  checkRoom(out, characters + characters / LINE_CHARACTERS);
  out.insureCapacity(static_cast<int32_t>(out.length() + characters + characters / LINE_CHARACTERS));

  const unsigned char *p = bytes.getData();
  // One line at a time: 64 characters and the line feed.
  wchar16 line[LINE_CHARACTERS + 1];
  int32_t used = 0;
  auto put = [&](char c) {
    line[used++] = static_cast<wchar16>(c);
    if (used == LINE_CHARACTERS) {
      line[used++] = LINE_FEED;
      out.append(line, 0, used);
      used = 0;
    }
  };
  int64_t i = 0;
  for (; i + 3 <= n; i += 3) {
    uint32_t v = static_cast<uint32_t>(p[i]) << 16 | static_cast<uint32_t>(p[i + 1]) << 8 | p[i + 2];
    put(ALPHABET[v >> 18]);
    put(ALPHABET[(v >> 12) & 63]);
    put(ALPHABET[(v >> 6) & 63]);
    put(ALPHABET[v & 63]);
  }
  if (n - i == 1) {
    uint32_t v = static_cast<uint32_t>(p[i]) << 16;
    put(ALPHABET[v >> 18]);
    put(ALPHABET[(v >> 12) & 63]);
    put('=');
    put('=');
  } else if (n - i == 2) {
    uint32_t v = static_cast<uint32_t>(p[i]) << 16 | static_cast<uint32_t>(p[i + 1]) << 8;
    put(ALPHABET[v >> 18]);
    put(ALPHABET[(v >> 12) & 63]);
    put(ALPHABET[(v >> 6) & 63]);
    put('=');
  }
  if (used > 0) out.append(line, 0, used);
}

void XEncodedBytesNode::decodeBase64(const WString &text, DataBuffer<unsigned char> &out) {
  const wchar16 *units = text.value();
  uint32_t group = 0;
  int count = 0;
  for (int32_t i = 0; i < text.length(); ++i) {
    int v = sextet(units[i]);
    if (v < 0) continue;
    group = group << 6 | static_cast<uint32_t>(v);
    if (++count == 4) {
      out.append(static_cast<unsigned char>(group >> 16));
      out.append(static_cast<unsigned char>(group >> 8));
      out.append(static_cast<unsigned char>(group));
      group = 0;
      count = 0;
    }
  }
  // The text's end closes a shorter group.
  if (count == 3) {
    group <<= 6;
    out.append(static_cast<unsigned char>(group >> 16));
    out.append(static_cast<unsigned char>(group >> 8));
  } else if (count == 2) {
    group <<= 12;
    out.append(static_cast<unsigned char>(group >> 16));
  }
}
