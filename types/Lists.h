// Integer, index, float and point lists.
#pragma once
#include <cstdint>

#include "platform/xo.h"
#include "types/Geometry.h"
#include "types/QuorlandocType.h"
#include "util/ArrayList.h"
#include "util/DataBuffer.h"
#include "util/Export.h"
#include "util/WString.h"

// Packed lists: a count word, the entries, then one spare entry that no list
// entry occupies (writeAttribute declares it; readers go by the count).
struct PackedListHeader {
  uint32_t count;
};
struct PackedFloatPair {
  float first;
  float second;
};
static_assert(sizeof(PackedFloatPair) == 8, "packed float pair is 8 bytes");

class IntegerList : public QuorlandocType {
 public:
  IntegerList() {}
  IntegerList(const int32_t *values, int32_t count);
  IntegerList(const IntegerList &other) : QuorlandocType() { setValue(other); }
  ~IntegerList() override {}
  IntegerList &operator=(const IntegerList &other) { return setValue(other); }
  virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const;

  IntegerList &setValue(const IntegerList &other);
  int32_t size() const;
  int32_t get(int32_t index) const;
  void toString(WString &out) const;
  bool equals(const IntegerList &other) const;
  uint32_t hashCode() const { return static_cast<uint32_t>(size()); }

 private:
  DataBuffer<int32_t> values;
};

class FloatList : public QuorlandocType {
 public:
  FloatList() {}
  FloatList(const float *values, int32_t count);
  FloatList(const FloatList &other) : QuorlandocType() { setValue(other); }
  ~FloatList() override {}
  FloatList &operator=(const FloatList &other) { return setValue(other); }
  virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const;

  FloatList &setValue(const FloatList &other);
  void add(float value);
  int32_t size() const;
  float get(int32_t index) const;
  void toString(WString &out) const;
  bool equals(const FloatList &other) const;
  uint32_t hashCode() const;

 private:
  DataBuffer<float> values;
};

class IndexList : public QuorlandocType {
 public:
  IndexList(const uint32_t *values, int32_t count);
  IndexList(const IndexList &other) : QuorlandocType() { setValue(other); }
  ~IndexList() override {}
  IndexList &operator=(const IndexList &other) { return setValue(other); }
  virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const;

  IndexList &setValue(const IndexList &other);
  int32_t size() const;
  uint32_t get(int32_t index) const;
  void toString(WString &out) const;
  bool equals(const IndexList &other) const;
  uint32_t hashCode() const { return static_cast<uint32_t>(size()); }

 private:
  DataBuffer<uint32_t> values;
};

// A float list made of two values; it packs as the bare pair.
class FloatPair : public FloatList {
 public:
  FloatPair(float first, float second);
  FloatPair(const FloatPair &other) : FloatList(other) {}
  FloatPair &operator=(const FloatPair &other) {
    setValue(other);
    return *this;
  }
  // Raises the index exception when the pair holds fewer than two values.
  uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const override;
};

// Owns its points; each is a separate object never shared with another list.
class LogicalPointList : public QuorlandocType {
 public:
  LogicalPointList() {}
  LogicalPointList(const LogicalPoint *points, int32_t count);
  explicit LogicalPointList(const ArrayList<LogicalPoint *> &points);
  LogicalPointList(const LogicalPointList &other);
  ~LogicalPointList() override;
  LogicalPointList &operator=(const LogicalPointList &other) { return setValue(other); }
  virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const;

  LogicalPointList &setValue(const LogicalPointList &other);
  // Takes the point itself; the list deletes it.
  void add(LogicalPoint *point);
  int32_t size() const { return points.size(); }
  // Raises the index exception for a position outside the list.
  LogicalPoint *get(int32_t index) const { return points.get(index); }
  void toString(WString &out) const;
  bool equals(const LogicalPointList &other) const;
  uint32_t hashCode() const;

 private:
  void clear();

  ArrayList<LogicalPoint *> points;
};

QUOR_API uint32_t SDquorlandoc_IntegerListFromString(const wchar16 *text, SDSIZEDVALUEtag *out);
QUOR_API uint32_t SDquorlandoc_IntegerListToString(const SDSIZEDVALUEtag *in, XOSIZEDSTRINGtag *out);
QUOR_API uint32_t SDquorlandoc_LogicalPointListFromString(const wchar16 *text, SDSIZEDVALUEtag *out);
QUOR_API uint32_t SDquorlandoc_LogicalPointListToString(const SDSIZEDVALUEtag *in, XOSIZEDSTRINGtag *out);
