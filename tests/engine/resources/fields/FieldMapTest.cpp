#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/contexts/Context.h"
#include "engine/contexts/ContextStack.h"
#include "engine/resources/fields/FieldMap.h"
#include "platform/xo.h"
#include "types/DateValues.h"
#include "util/Date.h"
#include "util/DateFactory.h"
#include "vocabulary/QuorlandocNodeFactory.h"
#include "vocabulary/archive/ArchiveElements.h"
#include "xtree/XRootNode.h"
#include "xtree/XTree.h"

namespace fields_test {
namespace {

const uint32_t DOCUMENT = 1;

class ArchiveContext : public Context {
 public:
  ArchiveContext(ContextStack &stack, uint32_t type, uint32_t id, Context *parent)
      : Context(stack, type, id, parent, Context::INHERIT_ELEMENTS) {}
  void init() override {
    Context::init();
    registerElement(Quorlandoc::NODE_INFO, 0);
    registerElement(ArArchive::NODE_INFO, Quorlandoc::NODE_INFO, 0);
  }
};

class ArchiveStack : public ContextStack {
 public:
  explicit ArchiveStack(XTree &tree) : ContextStack(tree) {}
  Context *createContext(uint32_t type, uint32_t id, Context *parent) override {
    return new ArchiveContext(*this, type, id, parent);
  }
};

// An archive document over a fresh tree whose root does not write, so that
// released entries stay around to be looked at.  The listing declares the
// fields name, size, modified, comment, user, group, user id, group id.
class FieldMapTest : public ::testing::Test {
 protected:
  FieldMapTest() : xo_(XOCreateTree()), tree_(new XTree(xo_)) {
    tree_->getRootNode().suspendWrite();
    tree_->addNodeFactory(new QuorlandocNodeFactory());
    stack_ = new ArchiveStack(*tree_);
    stack_->startContext(DOCUMENT, 0);
    doc_ = stack_->openNode(Quorlandoc::NODE_INFO);
    stack_->setDocumentElement(*doc_);
    map_ = new FieldMap(*stack_, dates_);
    map_->startFieldInfo();
    for (uint32_t t = FieldMap::FIELD_NAME; t <= FieldMap::FIELD_GROUP_ID; ++t) map_->addField(t);
    map_->endFieldInfo();
  }
  ~FieldMapTest() override {
    delete map_;
    delete stack_;
    delete tree_;
    XODestroyTree(xo_);
  }

  // Sends one record: a text for every field up to the first null, then the
  // record break.
  void record(std::initializer_list<const char *> texts) {
    for (const char *t : texts) {
      map_->beginField();
      if (t != nullptr) map_->processText(WString(t));
      map_->closeField();
    }
    map_->endRecord();
  }

  XNode &archive() { return *map_->getArchiveNode(); }
  static ArAbstractEntry &entry(XNode &parent, int32_t i) {
    return *static_cast<ArAbstractEntry *>(parent.getChildNode(i));
  }
  static std::string name(const XNode *node) {
    const WString &n = static_cast<const ArAbstractEntry *>(node)->getName();
    return std::string(n.value(), n.value() + n.length());
  }

  DateFactory dates_;
  void *xo_;
  XTree *tree_;
  ContextStack *stack_;
  XNode *doc_;
  FieldMap *map_;
};

TEST_F(FieldMapTest, NamesBuildFoldersOnceAndFilesGoUnderTheirFolder) {
  record({"docs\\api\\index.html"});
  record({"docs/api/search.html"});
  record({"readme"});

  XNode &ar = archive();
  ASSERT_EQ(2, ar.getChildCount());
  XNode &docs = entry(ar, 0);
  EXPECT_EQ(&ArFolder::NODE_INFO, &docs.getNodeInfo());
  EXPECT_EQ("docs", name(&docs));
  ASSERT_EQ(1, docs.getChildCount());
  XNode &api = entry(docs, 0);
  EXPECT_EQ("api", name(&api));
  ASSERT_EQ(2, api.getChildCount());
  EXPECT_EQ("index.html", name(api.getChildNode(0)));
  EXPECT_EQ("search.html", name(api.getChildNode(1)));
  EXPECT_TRUE(api.getChildNode(0)->isProducerReleased());
  EXPECT_EQ(2, map_->getFolderCount());

  XNode &readme = entry(ar, 1);
  EXPECT_EQ(&ArFile::NODE_INFO, &readme.getNodeInfo());
  EXPECT_EQ("readme", name(&readme));
  EXPECT_TRUE(readme.isProducerReleased());

  // The folders stay open for more files until the map is closed.
  EXPECT_TRUE(docs.isWriteSuspended());
  EXPECT_FALSE(docs.isProducerReleased());
  map_->close();
  EXPECT_EQ(0, map_->getFolderCount());
  EXPECT_FALSE(docs.isWriteSuspended());
  EXPECT_TRUE(docs.isProducerReleased());
  EXPECT_TRUE(api.isProducerReleased());
}

TEST_F(FieldMapTest, EmptyPathPiecesMakeFoldersWithEmptyNames) {
  record({"a//b"});
  XNode &a = entry(archive(), 0);
  EXPECT_EQ("a", name(&a));
  ASSERT_EQ(1, a.getChildCount());
  XNode &unnamed = entry(a, 0);
  EXPECT_EQ(&ArFolder::NODE_INFO, &unnamed.getNodeInfo());
  EXPECT_TRUE(static_cast<ArFolder &>(unnamed).isNameSet());
  EXPECT_EQ("", name(&unnamed));
  ASSERT_EQ(1, unnamed.getChildCount());
  EXPECT_EQ("b", name(unnamed.getChildNode(0)));
}

TEST_F(FieldMapTest, FolderRecordCopiesItsValuesOntoTheFolder) {
  record({"docs/", nullptr, nullptr, "manuals", "ann", nullptr, "1000"});
  XNode &ar = archive();
  ASSERT_EQ(1, ar.getChildCount());
  ArFolder &docs = static_cast<ArFolder &>(entry(ar, 0));
  EXPECT_EQ(0, docs.getChildCount());
  EXPECT_TRUE(docs.getComment().equals(WString("manuals")));
  EXPECT_TRUE(docs.getUser().equals(WString("ann")));
  EXPECT_TRUE(docs.getUserId().equals(WString("1000")));
  EXPECT_FALSE(docs.isGroupSet());
  EXPECT_FALSE(docs.isGroupIdSet());
  EXPECT_FALSE(docs.isLastModificationSet());
  EXPECT_EQ(nullptr, map_->getPendingFile());

  // A later record for the same folder adds to it.
  record({"docs/", nullptr, nullptr, nullptr, nullptr, "staff"});
  EXPECT_TRUE(docs.getGroup().equals(WString("staff")));
  EXPECT_TRUE(docs.getComment().equals(WString("manuals")));

  // The archive itself takes nothing.
  record({"/", nullptr, nullptr, "root"});
  record({"", nullptr, nullptr, "root"});
  EXPECT_EQ(1, ar.getChildCount());
}

TEST_F(FieldMapTest, TextFieldsLandOnTheFile) {
  record({"f.txt", "ignored size", "ignored date", "note", "ann", "staff", "1000", "50", "beyond the declaration"});
  ArFile &f = static_cast<ArFile &>(entry(archive(), 0));
  EXPECT_TRUE(f.getComment().equals(WString("note")));
  EXPECT_TRUE(f.getUser().equals(WString("ann")));
  EXPECT_TRUE(f.getGroup().equals(WString("staff")));
  EXPECT_TRUE(f.getUserId().equals(WString("1000")));
  EXPECT_TRUE(f.getGroupId().equals(WString("50")));
  EXPECT_FALSE(f.isLengthSet());
  EXPECT_FALSE(f.isLastModificationSet());
}

TEST_F(FieldMapTest, NumbersGiveLengthAndModificationDate) {
  struct Case {
    double size;
    bool set;
    int32_t length;
  } cases[] = {{1234.9, true, 1234},     {-3.7, true, -3}, {0.0, true, 0},
               {2147483647.0, true, 2147483647},            {3221225472.0, false, 0}, {4294967296.0, false, 0},
               {-1e300, false, 0},       {std::nan(""), false, 0}};
  // 2024-03-05 14:30:20 packed as DOS date and time.
  const int32_t packed = static_cast<int32_t>((44u << 25) | (3u << 21) | (5u << 16) | (14u << 11) | (30u << 5) | 10u);
  for (const Case &c : cases) {
    map_->beginField();
    map_->processText(WString("f"));
    map_->beginField();
    map_->processNumber(c.size);
    map_->beginField();
    map_->processNumber(static_cast<double>(packed) + 0.5);
    map_->beginField();
    map_->processNumber(99.0);  // a comment field takes no number
    XNode *node = map_->getPendingFile();
    map_->endRecord();
    ArFile &f = *static_cast<ArFile *>(node);
    EXPECT_EQ(c.set, f.isLengthSet()) << c.size;
    if (c.set) {
      EXPECT_EQ(c.length, f.getLength()) << c.size;
    }
    ASSERT_TRUE(f.isLastModificationSet());
    std::unique_ptr<Date> expected(dates_.decodeDOSDate(packed));
    EXPECT_EQ(DateTime(*expected).getValue(), f.getLastModification().getValue());
    EXPECT_FALSE(f.isCommentSet());
  }
}

TEST_F(FieldMapTest, RecordStateResetsAtEveryBreak) {
  // Fields without values make nothing.
  map_->beginField();
  map_->beginField();
  EXPECT_EQ(FieldMap::FIELD_SIZE, map_->getCurrentFieldType());
  map_->endRecord();
  EXPECT_EQ(0, archive().getChildCount());
  EXPECT_EQ(-1, map_->getFieldIndex());
  EXPECT_EQ(nullptr, map_->getPendingFile());
  EXPECT_EQ(FieldMap::FIELD_UNKNOWN, map_->getCurrentFieldType());

  // The next record starts again at its first field.
  record({"next"});
  ASSERT_EQ(1, archive().getChildCount());
  EXPECT_EQ("next", name(archive().getChildNode(0)));

  // Values before any field have no file to go to.
  map_->processText(WString("lost"));
  map_->processNumber(5.0);
  map_->endRecord();
  EXPECT_EQ(1, archive().getChildCount());

  // A record without a name counts as the archive itself and makes nothing.
  record({nullptr, nullptr, nullptr, "comment only"});
  EXPECT_EQ(1, archive().getChildCount());
}

TEST_F(FieldMapTest, DeclarationAppendsAndIgnoresRecordTraffic) {
  map_->startFieldInfo();
  map_->beginField();
  EXPECT_EQ(-1, map_->getFieldIndex());
  EXPECT_EQ(nullptr, map_->getPendingFile());
  map_->addField(FieldMap::FIELD_COMMENT);
  map_->endRecord();
  map_->endFieldInfo();
  map_->addField(FieldMap::FIELD_USER);  // outside a declaration: ignored

  record({"f", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "ninth"});
  ArFile &f = static_cast<ArFile &>(entry(archive(), 0));
  EXPECT_TRUE(f.getComment().equals(WString("ninth")));
  map_->beginField();
  for (int i = 0; i < 9; ++i) map_->beginField();
  EXPECT_EQ(FieldMap::FIELD_UNKNOWN, map_->getCurrentFieldType());
}

TEST_F(FieldMapTest, CloseDropsAFileWhoseRecordNeverEnded) {
  map_->beginField();
  map_->processText(WString("dir/half"));
  ASSERT_NE(nullptr, map_->getPendingFile());
  map_->close();
  EXPECT_EQ(nullptr, map_->getPendingFile());
  EXPECT_EQ(0, archive().getChildCount());
  // The map can be used again afterwards; closing twice is harmless.
  record({"dir/whole"});
  EXPECT_EQ(1, map_->getFolderCount());
  map_->close();
  map_->close();
}

}  // namespace
}  // namespace fields_test
