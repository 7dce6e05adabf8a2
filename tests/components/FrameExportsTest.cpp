// The frame's exported entries as a component with sections defines them
// (the shape of the engine and the XML source), bound in this program.
#include <gtest/gtest.h>

#include <cstring>

#include "components/frame/VwExports.h"

namespace {

struct SourceInstance {
  uint8_t data[556];
  VWSORTN so[VW_SO_ROUTINE_COUNT];
  void *user[2];
};

uint32_t entryCalls = 0;
void open() { ++entryCalls; }
void section() {}
void read() {}
void tell() {}
void seek() {}
void close() {}
void special() {}

const VwComponent kSource = {
    &kVwSourceFrame,
    {sizeof(SourceInstance), offsetof(SourceInstance, so), offsetof(SourceInstance, user)},
    {&open, nullptr, &section, &read, &tell, &seek, &close, &special},
    "Feb 29 2000",
    "12:34:56",
};

}  // namespace

VW_DEFINE_FRAME_DATA_EXPORTS(kSource)
VW_DEFINE_FRAME_EXPORTS(kSource, 5, 5, 8, VW_COMMON_ENTRIES_WITH_DATA)

namespace {

TEST(FrameExportsTest, ComponentWithSectionsFillsItsWords) {
  void *table[32];
  for (void *&w : table) w = reinterpret_cast<void *>(0x77);
  VwGetRtns(table, 29);
  EXPECT_EQ(reinterpret_cast<void *>(&VwGetInfo), table[5]);
  EXPECT_EQ(reinterpret_cast<void *>(&VwGetData), table[6]);
  EXPECT_EQ(reinterpret_cast<void *>(&VwSetData), table[7]);
  EXPECT_EQ(reinterpret_cast<void *>(&VwSetUser), table[12]);
  EXPECT_EQ(reinterpret_cast<void *>(&open), table[22]);
  EXPECT_EQ(nullptr, table[23]);
  EXPECT_EQ(reinterpret_cast<void *>(&section), table[24]);
  EXPECT_EQ(reinterpret_cast<void *>(&seek), table[27]);
  EXPECT_EQ(reinterpret_cast<void *>(&close), table[28]);
  EXPECT_EQ(reinterpret_cast<void *>(&special), table[30]);
  EXPECT_EQ(nullptr, table[29]);
  EXPECT_EQ(nullptr, table[31]);
}

TEST(FrameExportsTest, SaveDataUserWordsAndInformation) {
  auto *inst = static_cast<SourceInstance *>(VwAllocProc());
  ASSERT_NE(inst, nullptr);
  uint8_t save[464];
  for (size_t i = 0; i < sizeof save; ++i) save[i] = static_cast<uint8_t>(i);
  VwSetData(save, inst);
  uint8_t back[464 + 4];
  std::memset(back, 0xEE, sizeof back);
  VwGetData(back, inst);
  EXPECT_EQ(0, std::memcmp(save, back, sizeof save));
  EXPECT_EQ(0xEE, back[464]);

  int a = 0, b = 0;
  VwSetUser(&a, &b, inst);
  EXPECT_EQ(&a, inst->user[0]);
  EXPECT_EQ(&b, inst->user[1]);
  EXPECT_EQ(112, VwSetSoRtnFunc(113, nullptr, inst));
  EXPECT_EQ(reinterpret_cast<VWSORTN>(&SODummy), inst->so[30]);
  int x = 5;
  EXPECT_EQ(&x, VwGetSectionDataFunc(&x));
  EXPECT_EQ(inst, VwFreeProc(inst));

  struct {
    uint16_t id, value;
  } answers[] = {{1, 464}, {2, 556}, {3, 8}, {14, 0xF001}, {15, 0xF003}, {16, 5}, {17, 5}};
  for (auto c : answers) {
    uint16_t v = 0;
    EXPECT_EQ(1, VwGetInfo(&v, c.id));
    EXPECT_EQ(c.value, v) << c.id;
  }
  uint16_t formats[5] = {};
  EXPECT_EQ(1, VwGetInfo(formats, 18));
  EXPECT_EQ(1150, formats[0]);
  EXPECT_EQ(2004, formats[4]);
  char date[12];
  EXPECT_EQ(1, VwGetInfo(date, 8));
  EXPECT_STREQ("Feb 29 2000", date);
  EXPECT_EQ(2001, VwStreamOutputFormats[1].id);
  EXPECT_STREQ("xXML Quorlandoc", VwStreamOutputFormats[1].name);
  EXPECT_EQ(8u, sizeof GenInit);
}

}  // namespace
