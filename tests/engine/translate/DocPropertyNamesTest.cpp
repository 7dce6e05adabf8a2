// The names of the source's document properties: ids 1 to 61 name 61
// different properties, in the source's order; other ids name none.
#include <gtest/gtest.h>

#include <set>

#include "engine/translate/Styles.h"
#include "types/Enumerations.h"

namespace {

TEST(DocPropertyNames, EachSourceIdNamesItsOwnProperty) {
  std::set<const EDocumentPropertyName *> seen;
  for (int32_t id = 1; id <= 61; ++id) {
    const EDocumentPropertyName *name = TranslateSODocProperty(id);
    ASSERT_NE(nullptr, name) << id;
    EXPECT_TRUE(seen.insert(name).second) << "id " << id << " repeats a name";
  }
  struct Case {
    int32_t id;
    const EDocumentPropertyName *name;
  } cases[] = {
      {1, &EDocumentPropertyName::COMMENT},          {6, &EDocumentPropertyName::TITLE},
      {17, &EDocumentPropertyName::CHECKED_BY},      {23, &EDocumentPropertyName::CREATION_DATE},
      {33, &EDocumentPropertyName::LAST_PRINT_DATE}, {49, &EDocumentPropertyName::SECONDARY_AUTHOR},
      {54, &EDocumentPropertyName::DOC_TYPE},        {61, &EDocumentPropertyName::COMPANY},
  };
  for (const Case &c : cases) EXPECT_EQ(c.name, TranslateSODocProperty(c.id)) << c.id;
  for (int32_t id : {0, 62, -1, 1000}) EXPECT_EQ(nullptr, TranslateSODocProperty(id)) << id;
}

}  // namespace
