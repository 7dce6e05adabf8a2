#include "engine/resources/fields/FieldMap.h"

#include <cmath>
#include <memory>

#include "engine/contexts/ContextStack.h"
#include "types/DateValues.h"
#include "util/Date.h"
#include "util/DateFactory.h"
#include "vocabulary/archive/ArchiveElements.h"
#include "xtree/XTree.h"

namespace {

const int32_t FOLDER_BUCKETS = 128;

// Numbers of the listing are truncated toward zero; a value that no signed
// 32-bit integer holds (or no number at all) gives nothing rather than an
// undefined conversion.
bool toInt32(double value, int32_t &out) {
  if (!std::isfinite(value)) return false;
  double t = std::trunc(value);
  if (t < -2147483648.0 || t > 2147483647.0) return false;
  out = static_cast<int32_t>(t);
  return true;
}

}  // namespace

FieldMap::FieldMap(ContextStack &stack, const DateFactory &dates)
    : stack_(stack),
      dates_(dates),
      folders_(FastHashMap<WString *, XNode *>::ClassHashCodeProc, FastHashMap<WString *, XNode *>::ClassEqualsProc,
               FOLDER_BUCKETS) {}

FieldMap::~FieldMap() { close(); }

void FieldMap::addField(uint32_t type) {
  if (declaring_ != 0) fields_.append(type);
}

void FieldMap::beginField() {
  if (declaring_ != 0) return;
  ++fieldIndex_;
  if (pendingFile_ == nullptr) pendingFile_ = stack_.createXNode(ArFile::NODE_INFO, XTree::ALLOCATE_NODE_ID);
}

uint32_t FieldMap::getCurrentFieldType() const {
  if (fieldIndex_ < 0 || fieldIndex_ >= fields_.getLength()) return FIELD_UNKNOWN;
  return fields_.valueAt(fieldIndex_);
}

void FieldMap::processText(const WString &piece) {
  if (pendingFile_ == nullptr) return;
  recordHasData_ = 1;
  ArFile &file = *static_cast<ArFile *>(pendingFile_);
  // A field's text may come in several pieces (a long text, or one given
  // part by part): each piece adds to the field's text so far.
  if (fieldIndex_ != textField_) {
    fieldText_.clear();
    textField_ = fieldIndex_;
  }
  fieldText_.append(piece);
  const WString &text = fieldText_;
  switch (getCurrentFieldType()) {
    case FIELD_NAME: {
      WString name(text);
      name.replace(static_cast<wchar16>('\\'), static_cast<wchar16>('/'));
      int32_t slash = name.lastIndexOf(static_cast<wchar16>('/'));
      if (slash < 0) {
        folderPath_.clear();
        file.setName(name);
      } else {
        folderPath_.setValue(name, 0, slash);
        file.setName(WString(name, slash + 1));
      }
      break;
    }
    case FIELD_COMMENT:
      file.setComment(text);
      break;
    case FIELD_USER:
      file.setUser(text);
      break;
    case FIELD_GROUP:
      file.setGroup(text);
      break;
    case FIELD_USER_ID:
      file.setUserId(text);
      break;
    case FIELD_GROUP_ID:
      file.setGroupId(text);
      break;
    default:
      break;
  }
}

void FieldMap::processNumber(double value) {
  if (pendingFile_ == nullptr) return;
  recordHasData_ = 1;
  ArFile &file = *static_cast<ArFile *>(pendingFile_);
  int32_t n = 0;
  switch (getCurrentFieldType()) {
    case FIELD_SIZE:
      if (toInt32(value, n)) file.setLength(n);
      break;
    case FIELD_MODIFIED: {
      if (!toInt32(value, n)) break;
      std::unique_ptr<Date> date(dates_.decodeDOSDate(n));
      if (date) file.setLastModification(DateTime(*date));
      break;
    }
    default:
      break;
  }
}

void FieldMap::endRecord() {
  if (declaring_ != 0) return;
  if (recordHasData_ != 0 && pendingFile_ != nullptr) {
    ArFile &file = *static_cast<ArFile *>(pendingFile_);
    XNode *folder = getFolderForPath(folderPath_);
    if (file.getName().length() == 0) {
      // A name ending in a slash describes the folder itself.
      if (folder != nullptr && &folder->getNodeInfo() == &ArFolder::NODE_INFO) {
        ArFolder &f = *static_cast<ArFolder *>(folder);
        if (file.isCommentSet()) f.setComment(file.getComment());
        if (file.isGroupSet()) f.setGroup(file.getGroup());
        if (file.isGroupIdSet()) f.setGroupId(file.getGroupId());
        if (file.isLastModificationSet()) f.setLastModification(file.getLastModification());
        if (file.isUserSet()) f.setUser(file.getUser());
        if (file.isUserIdSet()) f.setUserId(file.getUserId());
      }
    } else if (folder != nullptr) {
      folder->appendChild(file);
      pendingFile_ = nullptr;
      file.producerRelease();
    }
  }
  resetRecord();
}

void FieldMap::resetRecord() {
  fieldIndex_ = -1;
  textField_ = -1;
  fieldText_.clear();
  delete pendingFile_;
  pendingFile_ = nullptr;
  folderPath_.clear();
  recordHasData_ = 0;
}

XNode *FieldMap::getArchiveNode() { return stack_.openNode(ArArchive::NODE_INFO); }

XNode *FieldMap::getFolderForPath(const WString &path) {
  if (path.length() == 0) return getArchiveNode();
  WString key(path);
  XNode *known = folders_.get(&key);
  if (known != nullptr) return known;

  XNode *parent = nullptr;
  WString name;
  int32_t slash = path.lastIndexOf(static_cast<wchar16>('/'));
  if (slash < 0) {
    name.setValue(path);
    parent = getArchiveNode();
  } else {
    name.setValue(path, slash + 1);
    parent = getFolderForPath(WString(path, 0, slash));
  }
  // No archive in the current context: the entry has nowhere to go.
  if (parent == nullptr) return nullptr;

  ArFolder *folder = static_cast<ArFolder *>(stack_.createXNode(ArFolder::NODE_INFO, XTree::ALLOCATE_NODE_ID));
  folder->suspendWrite();
  folder->setName(name);
  parent->appendChild(*folder);
  folders_.put(new WString(path), folder);
  return folder;
}

void FieldMap::close() {
  uint32_t count = folders_.count();
  if (count != 0) {
    WString **keys = folders_.keys();
    XNode **nodes = folders_.values();
    folders_.clear();
    for (uint32_t i = 0; i < count; ++i) {
      nodes[i]->resumeWrite();
      nodes[i]->producerRelease();
    }
    for (uint32_t i = 0; i < count; ++i) delete keys[i];
    delete[] keys;
    delete[] nodes;
  }
  delete pendingFile_;
  pendingFile_ = nullptr;
}
