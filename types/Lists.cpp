#include "types/Lists.h"

#include <cstring>
#include <memory>

#include "util/Exception.h"
#include "util/Tokenizer.h"

namespace {

// Count word, the entries and one spare 32-bit entry, all zero at first.
template <class T>
uint32_t writeNumberList(void *xo, XONODEID_tag element, uint32_t attributeId, const DataBuffer<T> &values) {
  static_assert(sizeof(T) == 4, "number list entries are 32 bits");
  const uint32_t n = static_cast<uint32_t>(values.getLength());
  std::unique_ptr<uint32_t[]> block(new uint32_t[n + 2]());
  block[0] = n;
  if (n > 0) std::memcpy(&block[1], values.getData(), n * sizeof(T));
  return XOAddAttributeAtElement(xo, &element, attributeId, block.get(), 4 * n + 8);
}

template <class T>
void copyNumbers(DataBuffer<T> &to, const DataBuffer<T> &from) {
  to.setLength(0);
  if (from.getLength() > 0) to.setValue(from.getData(), from.getLength());
}

template <class T>
bool sameNumbers(const DataBuffer<T> &a, const DataBuffer<T> &b) {
  if (a.getLength() != b.getLength()) return false;
  for (int32_t i = 0; i < a.getLength(); ++i)
    if (!(a.valueAt(i) == b.valueAt(i))) return false;
  return true;
}

template <class T>
void appendIntegers(WString &out, const DataBuffer<T> &values) {
  for (int32_t i = 0; i < values.getLength(); ++i) {
    if (i > 0) out.append(',');
    out.appendInteger(static_cast<int32_t>(values.valueAt(i)));
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// IntegerList

IntegerList::IntegerList(const int32_t *v, int32_t n) {
  for (int32_t i = 0; i < n; ++i) values.append(v[i]);
}

IntegerList &IntegerList::setValue(const IntegerList &other) {
  if (&other != this) copyNumbers(values, other.values);
  return *this;
}

int32_t IntegerList::size() const { return values.getLength(); }

int32_t IntegerList::get(int32_t index) const { return values.valueAt(index); }

void IntegerList::toString(WString &out) const { appendIntegers(out, values); }

bool IntegerList::equals(const IntegerList &other) const {
  return &other == this || sameNumbers(values, other.values);
}

uint32_t IntegerList::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const {
  return writeNumberList(xo, element, attributeId, values);
}

// ---------------------------------------------------------------------------
// FloatList, FloatPair

FloatList::FloatList(const float *v, int32_t n) {
  if (n <= 0) return;
  values.insureCapacity(n);
  for (int32_t i = 0; i < n; ++i) values.append(v[i]);
}

FloatList &FloatList::setValue(const FloatList &other) {
  if (&other != this) copyNumbers(values, other.values);
  return *this;
}

void FloatList::add(float value) { values.append(value); }

int32_t FloatList::size() const { return values.getLength(); }

float FloatList::get(int32_t index) const { return values.valueAt(index); }

void FloatList::toString(WString &out) const {
  for (int32_t i = 0; i < values.getLength(); ++i) {
    if (i > 0) out.append(' ');
    QuorlandocType::formatNumber(values.valueAt(i), nullptr, 4, out);
  }
}

bool FloatList::equals(const FloatList &other) const { return &other == this || sameNumbers(values, other.values); }

uint32_t FloatList::hashCode() const {
  uint32_t h = 0;
  for (int32_t i = 0; i < values.getLength(); ++i) h ^= QuorlandocType::scaledHash(values.valueAt(i), 100000.0f);
  return h;
}

uint32_t FloatList::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const {
  return writeNumberList(xo, element, attributeId, values);
}

FloatPair::FloatPair(float first, float second) {
  add(first);
  add(second);
}

uint32_t FloatPair::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const {
  PackedFloatPair packed{get(0), get(1)};
  return XOAddAttributeAtElement(xo, &element, attributeId, &packed, sizeof packed);
}

// ---------------------------------------------------------------------------
// IndexList

IndexList::IndexList(const uint32_t *v, int32_t n) {
  for (int32_t i = 0; i < n; ++i) values.append(v[i]);
}

IndexList &IndexList::setValue(const IndexList &other) {
  if (&other != this) copyNumbers(values, other.values);
  return *this;
}

int32_t IndexList::size() const { return values.getLength(); }

uint32_t IndexList::get(int32_t index) const { return values.valueAt(index); }

// An index of 2^31 or more shows as a negative number.
void IndexList::toString(WString &out) const { appendIntegers(out, values); }

bool IndexList::equals(const IndexList &other) const { return &other == this || sameNumbers(values, other.values); }

uint32_t IndexList::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const {
  return writeNumberList(xo, element, attributeId, values);
}

// ---------------------------------------------------------------------------
// LogicalPointList

LogicalPointList::LogicalPointList(const LogicalPoint *p, int32_t n) {
  for (int32_t i = 0; i < n; ++i) add(new LogicalPoint(p[i]));
}

LogicalPointList::LogicalPointList(const ArrayList<LogicalPoint *> &list) {
  for (int32_t i = 0; i < list.size(); ++i) add(new LogicalPoint(*list.get(i)));
}

LogicalPointList::LogicalPointList(const LogicalPointList &other) : QuorlandocType() { setValue(other); }

LogicalPointList::~LogicalPointList() { clear(); }

void LogicalPointList::clear() {
  for (int32_t i = 0; i < points.size(); ++i) delete points.get(i);
  points.clear();
}

LogicalPointList &LogicalPointList::setValue(const LogicalPointList &other) {
  if (&other == this) return *this;
  clear();
  for (int32_t i = 0; i < other.size(); ++i) add(new LogicalPoint(*other.get(i)));
  return *this;
}

void LogicalPointList::add(LogicalPoint *point) { points.add(point); }

void LogicalPointList::toString(WString &out) const {
  for (int32_t i = 0; i < size(); ++i) {
    if (i > 0) out.append(' ');
    get(i)->toString(out);
  }
}

bool LogicalPointList::equals(const LogicalPointList &other) const {
  if (&other == this) return true;
  if (other.size() != size()) return false;
  for (int32_t i = 0; i < size(); ++i)
    if (!get(i)->equals(*other.get(i))) return false;
  return true;
}

uint32_t LogicalPointList::hashCode() const {
  uint32_t h = 0;
  for (int32_t i = 0; i < size(); ++i) h ^= get(i)->hashCode();
  return h;
}

uint32_t LogicalPointList::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const {
  const uint32_t n = static_cast<uint32_t>(size());
  // Count word, n points and one spare point, as 32-bit words.
  std::unique_ptr<uint32_t[]> block(new uint32_t[2 * n + 3]());
  block[0] = n;
  for (uint32_t i = 0; i < n; ++i) {
    const LogicalPoint *point = get(static_cast<int32_t>(i));
    PackedLogicalPoint p{point->getX(), point->getY()};
    std::memcpy(&block[1 + 2 * i], &p, sizeof p);
  }
  return XOAddAttributeAtElement(xo, &element, attributeId, block.get(), 8 * n + 12);
}

// ---------------------------------------------------------------------------
// Converters

namespace {

// The entry count of a packed list; false when the value is too short for
// its count word or the count reaches past the bytes the value holds.
bool readPackedCount(const SDSIZEDVALUEtag *in, uint32_t entrySize, uint32_t &n) {
  if (in->size < sizeof(PackedListHeader)) return false;
  std::memcpy(&n, in->data, sizeof n);
  return n <= (in->size - sizeof n) / entrySize;
}

// A packed list of no entries yet: its count word; false without room for
// it.
bool startPacked(SDSIZEDVALUEtag &out) {
  if (out.size < sizeof(PackedListHeader)) return false;
  const uint32_t none = 0;
  std::memcpy(out.data, &none, sizeof none);
  out.size = sizeof none;
  return true;
}

// Appends one entry to a packed list being filled and counts it in the
// list's count word; false when the room is used up.
bool appendPacked(SDSIZEDVALUEtag &out, uint32_t capacity, uint32_t &n, const void *entry, uint32_t size) {
  if (capacity < out.size + size) return false;
  uint8_t *bytes = static_cast<uint8_t *>(out.data);
  std::memcpy(bytes + out.size, entry, size);
  ++n;
  std::memcpy(bytes, &n, sizeof n);
  out.size += size;
  return true;
}

}  // namespace

// Lists of indexes (the hidden rows and columns of a sheet view) are
// written as their integers separated by commas, the form toString gives,
// and read back from it; without a text form no view with hidden lines
// could be written.
QUOR_API uint32_t SDquorlandoc_IntegerListFromString(const wchar16 *text, SDSIZEDVALUEtag *out) {
  return sdConvert([&]() -> uint32_t {
    const uint32_t capacity = out->size;
    if (!startPacked(*out)) return SD_TOO_SMALL;
    uint32_t n = 0;
    WAttributeTokenizer tokens{WString(text)};
    while (tokens.hasMoreTokens()) {
      int32_t value = 0;
      if (!QuorlandocType::readInteger(tokens.nextToken(), value)) return SD_BAD_TOKEN;
      if (!appendPacked(*out, capacity, n, &value, sizeof value)) return SD_TOO_SMALL;
    }
    return SD_OK;
  });
}

QUOR_API uint32_t SDquorlandoc_IntegerListToString(const SDSIZEDVALUEtag *in, XOSIZEDSTRINGtag *out) {
  return sdConvert([&]() -> uint32_t {
    uint32_t n;
    if (!readPackedCount(in, sizeof(int32_t), n)) return SD_BAD_SHAPE;
    const uint8_t *bytes = static_cast<const uint8_t *>(in->data);
    DataBuffer<int32_t> values;
    for (uint32_t i = 0; i < n; ++i) {
      int32_t value;
      std::memcpy(&value, bytes + sizeof n + i * sizeof value, sizeof value);
      values.append(value);
    }
    WString text;
    appendIntegers(text, values);
    return QuorlandocType::putText(text, out);
  });
}

QUOR_API uint32_t SDquorlandoc_LogicalPointListFromString(const wchar16 *text, SDSIZEDVALUEtag *out) {
  return sdConvert([&]() -> uint32_t {
    const uint32_t capacity = out->size;
    if (!startPacked(*out)) return SD_TOO_SMALL;
    uint8_t *bytes = static_cast<uint8_t *>(out->data);
    uint32_t n = 0;
    WAttributeTokenizer tokens{WString(text)};
    while (tokens.hasMoreTokens()) {
      if (capacity < out->size + sizeof(PackedLogicalPoint)) return SD_TOO_SMALL;
      PackedLogicalPoint p;
      p.x = QuorlandocType::readFloat(tokens.nextToken());
      std::memcpy(bytes + out->size, &p.x, sizeof p.x);
      if (!tokens.hasMoreTokens()) return SD_BAD_TOKEN;  // odd number of coordinates
      p.y = QuorlandocType::readFloat(tokens.nextToken());
      std::memcpy(bytes + out->size + sizeof p.x, &p.y, sizeof p.y);
      ++n;
      std::memcpy(bytes, &n, sizeof n);
      out->size += sizeof p;
    }
    return SD_OK;
  });
}

QUOR_API uint32_t SDquorlandoc_LogicalPointListToString(const SDSIZEDVALUEtag *in, XOSIZEDSTRINGtag *out) {
  return sdConvert([&]() -> uint32_t {
    uint32_t n;
    if (!readPackedCount(in, sizeof(PackedLogicalPoint), n)) return SD_BAD_SHAPE;
    const uint8_t *bytes = static_cast<const uint8_t *>(in->data);
    WString text;
    const uint64_t reserve = 12ull * n;
    if (reserve < (1u << 30)) {
      text.setLength(static_cast<int32_t>(reserve));
      text.setLength(0);
    }
    for (uint32_t i = 0; i < n; ++i) {
      PackedLogicalPoint p;
      std::memcpy(&p, bytes + sizeof n + i * sizeof p, sizeof p);
      if (i > 0) text.append(' ');
      LogicalPoint(p.x, p.y).toString(text);
    }
    return QuorlandocType::putText(text, out);
  });
}
