#include "tools/quorhost/SampleTree.h"

#include <string>

#include "platform/xo.h"

namespace {

constexpr uint32_t QUORLANDOC = 0x0101003A;
constexpr uint32_t STYLE_TABLES = 0x01010078;
constexpr uint32_t CONTENT = 0x01010015;
constexpr uint32_t WP_DOC = 0x010100AF;
constexpr uint32_t TX_P = 0x01010098;
constexpr uint32_t WP_SECTION = 0x010100BD;
constexpr uint32_t ATTR_NAME = 0x32010012;

class Builder {
 public:
  explicit Builder(void *xo) : xo_(xo) {}
  uint32_t status = 0;

  XONODEID_tag start(uint32_t element) {
    XONODEID_tag id{};
    keep(XOStartElement(xo_, element, &id));
    return id;
  }
  void end() { keep(XOEndElement(xo_)); }
  void text(const std::u16string &s) {
    XOSIZEDSTRINGtag t = sized(s);
    keep(XOCharacters(xo_, &t));
  }
  void comment(const std::u16string &s) {
    XOSIZEDSTRINGtag t = sized(s);
    keep(XOAddComment(xo_, &t));
  }
  void name(const XONODEID_tag &e, const std::u16string &s) {
    keep(XOAddAttributeAtElement(xo_, &e, ATTR_NAME, s.data(), static_cast<uint32_t>(s.size())));
  }
  void keep(uint32_t st) {
    if (status == 0) status = st;
  }

 private:
  static XOSIZEDSTRINGtag sized(const std::u16string &s) {
    return XOSIZEDSTRINGtag{static_cast<uint32_t>(s.size()), const_cast<uint16_t *>(reinterpret_cast<const uint16_t *>(s.data()))};
  }
  void *xo_;
};

}  // namespace

unsigned sampleTree(void *xo) {
  Builder b(xo);
  b.keep(XOStartDocument(xo, 0));
  b.comment(u"Sample document of the host driver");
  b.start(QUORLANDOC);
  b.start(STYLE_TABLES);
  b.end();
  b.start(CONTENT);
  XONODEID_tag doc = b.start(WP_DOC);
  b.name(doc, u"Sample & co");
  b.start(WP_SECTION);
  b.start(TX_P);
  b.text(u"Hello, <world> \u00E9\u20AC\xD83D\xDE00");
  b.end();
  b.end();
  b.end();
  b.end();
  b.end();
  b.keep(XOEndDocument(xo));
  return b.status;
}
