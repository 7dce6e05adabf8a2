// The archive listing of a document: the source declares the fields of a
// record, then sends one record per archive entry, field by field, with a
// record break after each.  This map turns the listing into ar.file elements
// under nested ar.folder elements under the current ar.archive; the folders
// come from the path in each entry's name and stay open (write suspended)
// until close(), because files may still arrive for them.
#pragma once
#include <cstdint>

#include "util/DataBuffer.h"
#include "util/FastHashMap.h"
#include "util/WString.h"

class ContextStack;
class DateFactory;
class XNode;

class FieldMap {
 public:
  static constexpr uint32_t FIELD_UNKNOWN = 0;
  static constexpr uint32_t FIELD_NAME = 1;
  static constexpr uint32_t FIELD_SIZE = 2;
  static constexpr uint32_t FIELD_MODIFIED = 3;
  static constexpr uint32_t FIELD_COMMENT = 4;
  static constexpr uint32_t FIELD_USER = 5;
  static constexpr uint32_t FIELD_GROUP = 6;
  static constexpr uint32_t FIELD_USER_ID = 7;
  static constexpr uint32_t FIELD_GROUP_ID = 8;

  // The engine hands in its context stack (where the archive, folder and
  // file nodes are made) and its date factory (modification dates).
  FieldMap(ContextStack &stack, const DateFactory &dates);
  ~FieldMap();

  void startFieldInfo() { declaring_ = 1; }
  void endFieldInfo() { declaring_ = 0; }
  void addField(uint32_t type);
  // The source's field separator: nothing to do.
  void closeField() {}
  void beginField();
  uint32_t getCurrentFieldType() const;

  void processText(const WString &text);
  void processNumber(double value);
  void endRecord();

  XNode *getArchiveNode();
  XNode *getFolderForPath(const WString &path);

  // Releases every folder and forgets them; drops a file whose record never
  // ended.
  void close();

  // Inspection for the record state.
  int32_t getFieldIndex() const { return fieldIndex_; }
  XNode *getPendingFile() const { return pendingFile_; }
  int32_t getFolderCount() const { return static_cast<int32_t>(folders_.count()); }

 private:
  FieldMap(const FieldMap &) = delete;
  FieldMap &operator=(const FieldMap &) = delete;

  void resetRecord();

  ContextStack &stack_;
  const DateFactory &dates_;
  uint32_t declaring_ = 0;
  uint32_t recordHasData_ = 0;
  int32_t fieldIndex_ = -1;
  DataBuffer<uint32_t> fields_;
  FastHashMap<WString *, XNode *> folders_;
  XNode *pendingFile_ = nullptr;
  WString folderPath_;
  // The text of the field that text came for last, and that field.
  int32_t textField_ = -1;
  WString fieldText_;
};
