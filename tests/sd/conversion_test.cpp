// Attribute values through the registry: text to packed value and back, for
// one attribute of every structured and enumerated value type, with the ids
// looked up by name as a reader of XML does.
#include <cstdlib>
#include <ctime>

#include "SdTestSupport.h"
#include "types/QuorlandocType.h"

using namespace sdtest;

namespace {

// One registry over a directory holding the vocabulary module, for all cases.
class Conversions {
 public:
  static Conversions &get() {
    static Conversions c;
    return c;
  }
  uint32_t attributeId(const std::string &element, const std::string &attribute) {
    uint32_t e = 0, a = 0;
    if (reg_.sd.SDGetElementIdFromName(reg_.handle, 1, w(u16(element)), &e) != 0) return 0;
    if (reg_.sd.SDGetAttributeIdFromName(reg_.handle, 1, e, w(u16(attribute)), &a) != 0) return 0;
    return a;
  }
  // The module exports the converters its rows point to.
  bool exports(const std::string &type) {
    return dlsym(module_, ("SDquorlandoc_" + type + "FromString").c_str()) != nullptr &&
           dlsym(module_, ("SDquorlandoc_" + type + "ToString").c_str()) != nullptr;
  }
  const Registry &sd() { return reg_.sd; }
  SDINSTANCE *h() { return reg_.handle; }
  bool ready() { return reg_.initRc == 0 && reg_.createRc == 0 && module_ != nullptr; }

 private:
  Conversions() : dir_(prepare()), reg_(dir_) { module_ = mustLoad(vocabularyModule()); }
  ~Conversions() {
    if (module_ != nullptr) dlclose(module_);
  }
  static const ModuleDir &prepare() {
    // Date texts are read as local time and written as UTC.
    setenv("TZ", "UTC", 1);
    tzset();
    static ModuleDir dir;
    dir.link("libsdquor.so", vocabularyModule());
    return dir;
  }
  const ModuleDir &dir_;
  Started reg_;
  void *module_ = nullptr;
};

struct Case {
  const char *type;
  const char *element;
  const char *attribute;
  const char *text;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.element << " " << c.attribute << " \"" << c.text << "\""; }

std::string caseName(const ::testing::TestParamInfo<Case> &info) {
  return std::string(info.param.type) + "_" + std::to_string(info.index);
}

class StructRoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(StructRoundTrip, TextToPackedAndBack) {
  const Case &c = GetParam();
  Conversions &cv = Conversions::get();
  ASSERT_TRUE(cv.ready());
  EXPECT_TRUE(cv.exports(c.type));
  uint32_t id = cv.attributeId(c.element, c.attribute);
  ASSERT_EQ(SDIdType(id), SDTYPE_STRUCT) << c.element << " " << c.attribute;

  alignas(8) unsigned char packed[256] = {};
  SDSIZEDVALUEtag value = {sizeof packed, packed};
  ASSERT_EQ(cv.sd().SDAttributeFromString(cv.h(), 1, id, w(u16(c.text)), &value), 0u) << c.text;
  EXPECT_GT(value.size, 0u);
  EXPECT_LE(value.size, sizeof packed);

  wchar16 text[128];
  XOSIZEDSTRINGtag out = {128, text};
  SDSIZEDVALUEtag in = {value.size, packed};
  ASSERT_EQ(cv.sd().SDAttributeToString(cv.h(), 1, id, &in, &out), 0u) << c.text;
  EXPECT_EQ(narrow(out.text, out.length), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Registry, StructRoundTrip,
    ::testing::Values(Case{"PhysicalLength", "tx.font", "size", "12.5pt"},
                      Case{"Angle", "dr.arc", "start_angle", "45deg"},
                      Case{"Percent", "ch.bar_graph_style", "overlap", "50%"},
                      Case{"RelativeLength", "tx.para_style", "line_spacing", "1.5"},
                      Case{"RelativeLength", "tx.para_style", "space_above", "50%"},
                      Case{"RelativeLength", "radial_gradient", "cx", "12pt"},
                      Case{"HorizontalOffset", "tx.para_style", "left_indent", "left-margin 12pt"},
                      Case{"VerticalOffset", "wp.text_advance", "vertical_advance", "page-top 1in"},
                      Case{"Margin", "border", "margin", "1in 72pt"},
                      Case{"DateTime", "ar.file", "last_modification", "2004-01-02T03:04:05"},
                      Case{"PhysicalRectangle", "cropped_object", "crop_rect", "1in 2in 3.5in 4in"},
                      Case{"LogicalRectangle", "dr.drawing", "extents", "1 2 3.5 4"},
                      Case{"LogicalPointList", "dr.polygon", "points", "0 0 10 0 10 5.5"},
                      Case{"LogicalPoint", "dr.draw_text", "ref_point", "1.5 -2"},
                      Case{"LogicalPoint", "dr.frame", "ref_point", "-720 360"},
                      Case{"ColorValue", "brush", "fore_color", "rgb(255,0,128)"},
                      Case{"ColorValue", "palette_entry", "color", "pal(12)"},
                      Case{"ColorValue", "gradient_stop", "color", "auto"},
                      Case{"PixelSampleModel", "dr.channel", "sample_model", "rgb(8r,8g,8b)"},
                      Case{"SpreadsheetCellReference", "ss.view_props", "active_cell", "B2"},
                      Case{"IntegerList", "ss.view", "hidden_cols", "3,-7,12"},
                      Case{"SpreadsheetCellOrValue", "ch.axis", "maximum", "B2"},
                      Case{"SpreadsheetCellOrValue", "ss.compare_format_condition", "operand_a", "#0.000000"}),
    caseName);

TEST(StructConversion, TooSmallABufferAnswers46) {
  Conversions &cv = Conversions::get();
  ASSERT_TRUE(cv.ready());
  EXPECT_TRUE(cv.exports("LogicalPointList"));
  uint32_t id = cv.attributeId("dr.polyline", "points");
  alignas(8) unsigned char packed[12] = {};
  SDSIZEDVALUEtag value = {sizeof packed, packed};
  EXPECT_EQ(cv.sd().SDAttributeFromString(cv.h(), 1, id, w(u"1 2 3 4"), &value), 46u);
}

class EnumRoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(EnumRoundTrip, TextToPackedAndBack) {
  const Case &c = GetParam();
  Conversions &cv = Conversions::get();
  ASSERT_TRUE(cv.ready());
  EXPECT_TRUE(cv.exports(c.type));
  uint32_t id = cv.attributeId(c.element, c.attribute);
  ASSERT_EQ(SDIdType(id), SDTYPE_ENUM) << c.element << " " << c.attribute;

  uint32_t word = 0xEEEEEEEE;
  ASSERT_EQ(cv.sd().SDAttributeFromString(cv.h(), 1, id, w(u16(c.text)), &word), 0u) << c.text;
  EXPECT_LT(word, 136u);
  // The packed enumeration value travels in the pointer word itself.
  wchar16 text[64];
  XOSIZEDSTRINGtag out = {64, text};
  ASSERT_EQ(cv.sd().SDAttributeToString(cv.h(), 1, id, reinterpret_cast<const void *>(uintptr_t{word}), &out), 0u);
  EXPECT_EQ(narrow(out.text, out.length), c.text);

  uint32_t untouched = 0xEEEEEEEE;
  EXPECT_EQ(cv.sd().SDAttributeFromString(cv.h(), 1, id, w(u"no-such-value"), &untouched), 25u);
  EXPECT_EQ(untouched, 0xEEEEEEEEu);
}

INSTANTIATE_TEST_SUITE_P(
    Registry, EnumRoundTrip,
    ::testing::Values(
        Case{"EFrameAnchor", "wp.frame", "anchor", "paragraph"},
        Case{"EAnnotationType", "tx.annotation", "annotation_type", "deleted"},
        Case{"EAxisType", "ch.axis", "axis_type", "value-primary"},
        Case{"ERectangleEdge", "print_settings", "binding_location", "left"},
        Case{"EVerticalOrigin", "wp.footer", "bottom_origin", "page-bottom"},
        Case{"ESpecialChar", "tx.schar", "ch", "hard-tab"},
        Case{"EArcClosureType", "dr.arc", "closure_type", "pie"},
        Case{"ECompression", "dr.tile", "compression", "lzss"},
        Case{"EEncoding", "dr.tile", "encoding", "base-64"},
        Case{"ETextFitMode", "dr.draw_text", "fit_mode", "stretch"},
        Case{"EFontHorzOrigin", "ch.title", "font_horz_origin", "right"},
        Case{"EFontStretch", "tx.font", "font_stretch", "ultra-expanded"},
        Case{"EFontStyle", "tx.font", "font_style", "oblique"},
        Case{"EFontVertOrigin", "ch.title", "font_vert_origin", "baseline"},
        Case{"EFontWeight", "tx.font", "font_weight", "bold"},
        Case{"EFrameWrapSide", "wp.frame", "frame_wrap_side", "largest"},
        Case{"EFrameWrapStyle", "wp.frame", "frame_wrap_style", "in-front"},
        Case{"EValueRestriction", "ss.data_row", "height_restriction", "at-least"},
        Case{"EHorizontalAlignment", "tx.para_style", "horizontal_alignment", "word-justify"},
        Case{"EHorizontalOrigin", "wp.draw_line", "horizontal_origin", "right-margin"},
        Case{"ELegendDirection", "ch.legend", "legend_direction", "down"},
        Case{"ELineSpacingType", "tx.para_style", "line_spacing_type", "bottom-to-top"},
        Case{"EAxisTickType", "ch.axis", "major_tick_type", "outside"},
        Case{"EHeaderFooterMode", "wp.footer_ref", "mode", "disable-page"},
        Case{"EDocumentPropertyName", "doc_property", "name", "word-count"},
        Case{"EEvenOdd", "wp.page_force", "next_page", "odd"},
        Case{"ENotePosition", "wp.note_slot", "note_position", "end-of-document"},
        Case{"ENumberingStyle", "tx.insert_counter", "numbering_style", "upper-roman"},
        Case{"ERasterOperator", "brush", "operator", "xor-src"},
        Case{"ERelationalOperator", "ss.compare_format_condition", "operator", "not-between"},
        Case{"EPageOrientation", "page_style", "orientation", "landscape"},
        Case{"EOrientation", "wp.draw_line", "orientation", "vertical"},
        Case{"EPageSelector", "wp.frame", "page_selector", "alternate"},
        Case{"EPolyFillMode", "dr.draw_style", "poly_fill_mode", "winding"},
        Case{"EPredefinedMarker", "dr.marker", "predefined", "vtick-up"},
        Case{"EPredefinedHatchPattern", "hatch", "predefined", "dk-diag-cross"},
        Case{"EPredefinedLineType", "line_type", "predefined", "dash2-dot"},
        Case{"EPredefinedStyle", "tx.para_style", "predefined", "heading-9"},
        Case{"EPredefinedUnderline", "tx.underline", "predefined", "dotdotdash"},
        Case{"EScaleType", "ch.axis", "scale_type", "log"},
        Case{"ESectionBreakType", "wp.section", "section_break_type", "continuous"},
        Case{"ESeriesLabelType", "ch.series", "series_label_type", "cat-name"},
        Case{"ESeriesType", "ch.series", "series_type", "hilo-volume"},
        Case{"ETabAlignment", "tx.tab_set", "tab_alignment", "align-on"},
        Case{"EHyperlinkTargetWindow", "tx.hyperlink", "target", "blank"},
        Case{"ETextCase", "tx.font", "text_case", "sentence-case"},
        Case{"ETextDirection", "ss.cell_style", "text_direction", "ttb"},
        Case{"ETextEffect", "tx.char_style", "text_effect", "engrave"},
        Case{"ETextPosition", "tx.char_style", "text_position", "superior"},
        Case{"ETextStrikethrough", "tx.char_style", "text_strikethrough", "double"},
        Case{"EGraphType", "ch.graph", "type", "doughnut"},
        Case{"ELocatorType", "locator", "type", "extracted"},
        Case{"EFormatConditionType", "ss.value_format_condition", "type", "error"},
        Case{"ECounterType", "tx.counter", "type", "user-defined"},
        Case{"EFontGroupEntryType", "tx.font_group_entry", "type", "non-far-east"},
        Case{"EBreakType", "tx.text_break", "type", "soft-column"},
        Case{"EColumnType", "wp.column_style", "type", "section-balanced"},
        Case{"EVerticalAlignment", "page_style", "vertical_alignment", "justified"},
        Case{"EVolumeDisplayType", "ch.hilo_graph_style", "volume_display_type", "marker"}),
    caseName);

}  // namespace
