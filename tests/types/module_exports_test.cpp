#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "converter_helpers.h"
#include "types/Colors.h"
#include "types/Lengths.h"

namespace {

class ModuleExports : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *dir = std::getenv("QUOR_LIB_DIR");
        ASSERT_NE(nullptr, dir) << "QUOR_LIB_DIR is not set";
        std::string path = std::string(dir) + "/libsdquor.so";
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, handle) << dlerror();
    }
    void TearDown() override
    {
        if (handle)
            dlclose(handle);
    }
    template <class Fn>
    Fn bind(const char *name)
    {
        void *p = dlsym(handle, name);
        EXPECT_NE(nullptr, p) << name;
        return reinterpret_cast<Fn>(p);
    }
    void *handle = nullptr;
};

}  // namespace

TEST_F(ModuleExports, ConvertersAreBoundByName)
{
    auto lengthFrom = bind<SDValueFromStringFn>("SDquorlandoc_PhysicalLengthFromString");
    auto lengthTo = bind<SDValueToStringFn>("SDquorlandoc_PhysicalLengthToString");
    auto unitFrom = bind<SDEnumFromStringFn>("SDquorlandoc_ELinearUnitsFromString");
    auto unitTo = bind<SDEnumToStringFn>("SDquorlandoc_ELinearUnitsToString");
    auto marginFrom = bind<SDValueFromStringFn>("SDquorlandoc_MarginFromString");
    EXPECT_NE(nullptr, dlsym(handle, "SDPhysicalLengthFromString"));
    EXPECT_NE(nullptr, dlsym(handle, "SDquorlandoc_EVolumeDisplayTypeToString"));
    ASSERT_TRUE(lengthFrom && lengthTo && unitFrom && unitTo && marginFrom);
    // The module's own copies, not the ones linked into this test.
    EXPECT_NE(reinterpret_cast<void *>(SDquorlandoc_PhysicalLengthFromString), reinterpret_cast<void *>(lengthFrom));

    EXPECT_EQ("12.5pt", roundTrip(lengthFrom, lengthTo, "12.5 pt"));
    EXPECT_EQ("status 15", roundTrip(marginFrom, lengthTo, ""));
    uint32_t unit = 0;
    EXPECT_EQ(0u, unitFrom(W("mm"), &unit));
    EXPECT_EQ(12u, unit);
    XOSIZEDSTRINGtag name = {0, nullptr};
    EXPECT_EQ(0u, unitTo(reinterpret_cast<void *>(7), &name));
    EXPECT_EQ("in", narrow(name.text, name.length));
    EXPECT_EQ(25u, unitTo(reinterpret_cast<void *>(18), &name));
}

TEST_F(ModuleExports, ColourKindsAreTheModulesOwnNames)
{
    auto colorFrom = bind<SDValueFromStringFn>("SDquorlandoc_ColorValueFromString");
    auto colorTo = bind<SDValueToStringFn>("SDquorlandoc_ColorValueToString");
    ASSERT_TRUE(colorFrom && colorTo);
    ReadResult r = readValue(colorFrom, "rgb(1,2,3)");
    ASSERT_EQ(0u, r.status);
    PackedColorValue p = r.as<PackedColorValue>();
    EXPECT_STREQ("rgb", p.kind);
    EXPECT_NE(RGBColor24::COLOR_TYPE, p.kind);
    // This executable's packed colour reads in the module by the name's text.
    EXPECT_EQ("rgb(1,2,3)", writeValue(colorTo, p).text);
    p.kind = RGBColor24::COLOR_TYPE;
    EXPECT_EQ("rgb(1,2,3)", writeValue(colorTo, p).text);
}

TEST_F(ModuleExports, DateCellGeometryAndListConvertersAreBoundByName)
{
    struct Pair {
        const char *type;
        const char *text;
        const char *written;
    } pairs[] = {
        {"DateTime", "2004-1-2T3:4:5", "2004-01-02T03:04:05"},
        {"SpreadsheetCellReference", "'Sheet 1'!$b$2", "'Sheet 1'!$B$2"},
        {"LogicalRectangle", "0,0,100.5,50", "0 0 100.5 50"},
        {"PhysicalRectangle", "1 in 2in 3.5in 4in", "1in 2in 3.5in 4in"},
        {"LogicalPointList", "(0 0) (10 5.5)", "0 0 10 5.5"},
        {"LogicalPoint", "(1, 2)", "1 2"},
        {"IntegerList", "1, 2", "1,2"},
        {"SpreadsheetCellOrValue", "A1", "A1"},
    };
    for (const Pair &p : pairs) {
        std::string from = std::string("SDquorlandoc_") + p.type + "FromString";
        std::string to = std::string("SDquorlandoc_") + p.type + "ToString";
        auto reader = bind<SDValueFromStringFn>(from.c_str());
        auto writer = bind<SDValueToStringFn>(to.c_str());
        ASSERT_TRUE(reader && writer) << p.type;
        EXPECT_EQ(p.written, roundTrip(reader, writer, p.text)) << p.type;
    }
}
