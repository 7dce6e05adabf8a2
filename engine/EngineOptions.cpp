// The pipeline options, read once when the engine is opened.  A value the
// host does not give leaves its default.
#include <cstring>

#include "engine/QuorChunker.h"
#include "platform/da.h"

namespace {

// Option ids.
constexpr uint32_t OPT_GRAPHIC_FORMAT = 6;
constexpr uint32_t OPT_GIF_INTERLACED = 17;
constexpr uint32_t OPT_JPEG_QUALITY = 18;
constexpr uint32_t OPT_GRAPHIC_SIZE_METHOD = 30;
constexpr uint32_t OPT_WIDE_NAMES = 32;
constexpr uint32_t OPT_GRAPHIC_DPI = 34;
constexpr uint32_t OPT_GRAPHIC_SIZE_LIMIT = 38;
constexpr uint32_t OPT_GRAPHIC_WIDTH_LIMIT = 39;
constexpr uint32_t OPT_GRAPHIC_HEIGHT_LIMIT = 40;
constexpr uint32_t OPT_CALLBACK_MASK = 54;
constexpr uint32_t OPT_FULL_STYLES = 85;
constexpr uint32_t OPT_REMOVE_CURRENT_POINT = 86;
constexpr uint32_t OPT_REMOVE_FONT_GROUPS = 87;
constexpr uint32_t OPT_TEXT_OFFSETS = 88;
constexpr uint32_t OPT_EXTRACT_LIST = 89;
constexpr uint32_t OPT_CONVERT_LIST = 90;
constexpr uint32_t OPT_WEB_FORMATS = 93;
constexpr uint32_t OPT_UNMAPPABLE_CHAR = 98;

constexpr uint32_t LIST_CAPACITY = 128;

// A file type list as the host gives it: a count and room for 128 ids.
struct FileTypeList {
  uint32_t count;
  uint32_t ids[LIST_CAPACITY];
};
static_assert(sizeof(FileTypeList) == 516, "file type list option");

class OptionReader {
 public:
  explicit OptionReader(void *handle) : handle_(handle) {}

  // Reads `size` bytes of option `id` into a zeroed buffer; false when the
  // host answers non-zero.  *given receives the bytes the option holds.
  bool read(uint32_t id, void *buffer, uint32_t size, uint32_t *given = nullptr) {
    std::memset(buffer, 0, size);
    uint32_t n = size;
    if (DAGetOption(handle_, id, buffer, &n) != 0) return false;
    if (given != nullptr) *given = n < size ? n : size;
    return true;
  }

  void flag(uint32_t id, uint32_t &field) {
    uint16_t v;
    if (read(id, &v, sizeof v)) field = v != 0 ? 1 : 0;
  }

  void value(uint32_t id, uint32_t &field) {
    uint32_t v;
    if (read(id, &v, sizeof v)) field = v;
  }

  void value16(uint32_t id, uint16_t &field) {
    uint16_t v;
    if (read(id, &v, sizeof v)) field = v;
  }

  void list(uint32_t id, DataBuffer<uint32_t> &field) {
    FileTypeList v;
    uint32_t given = 0;
    if (!read(id, &v, sizeof v, &given)) return;
    field.setLength(0);
    // Only ids the host actually gave count, whatever the count claims.
    uint32_t present = given >= 4 ? (given - 4) / 4 : 0;
    uint32_t count = v.count < present ? v.count : present;
    for (uint32_t i = 0; i < count; ++i)
      if (v.ids[i] != FILE_TYPE_NONE) field.append(v.ids[i]);
  }

 private:
  void *handle_;
};

bool isWebFormat(uint32_t type) { return type == FILE_TYPE_GIF || type == FILE_TYPE_JPEG || type == FILE_TYPE_PNG; }

}  // namespace

void QuorChunker::setComponentOptions(void *exportHandle) {
  OptionReader r(exportHandle);
  r.flag(OPT_FULL_STYLES, fullStyleAttribution_);
  r.flag(OPT_REMOVE_CURRENT_POINT, removeCurrentPoint_);
  r.flag(OPT_REMOVE_FONT_GROUPS, removeFontGroups_);
  r.flag(OPT_TEXT_OFFSETS, includeTextOffsets_);
  r.list(OPT_EXTRACT_LIST, extractList_);
  r.list(OPT_CONVERT_LIST, convertList_);

  uint16_t web;
  if (r.read(OPT_WEB_FORMATS, &web, sizeof web)) {
    extractList_.setLength(0);
    convertList_.setLength(0);
    convertList_.append(FILE_TYPE_ALL);
    if (web != 0) {
      extractList_.append(FILE_TYPE_GIF);
      extractList_.append(FILE_TYPE_JPEG);
      extractList_.append(FILE_TYPE_PNG);
    }
  }

  uint32_t format;
  if (r.read(OPT_GRAPHIC_FORMAT, &format, sizeof format)) {
    graphicOutputFormat_ = static_cast<uint16_t>(format);
    if (graphicOutputFormat_ == FILE_TYPE_NONE) {
      extractList_.setLength(0);
      convertList_.setLength(0);
    } else if (isWebFormat(graphicOutputFormat_)) {
      // An object already in the output format is copied, not converted.
      extractList_.append(graphicOutputFormat_);
    }
  }

  embeddingProcessing_ = extractList_.getLength() > 0 || convertList_.getLength() > 0 ? 1 : 0;

  r.value(OPT_GRAPHIC_DPI, graphicDpi_);
  r.value(OPT_GRAPHIC_SIZE_METHOD, graphicSizeMethod_);
  r.value(OPT_GRAPHIC_SIZE_LIMIT, graphicSizeLimit_);
  r.value(OPT_GRAPHIC_WIDTH_LIMIT, graphicWidthLimit_);
  r.value(OPT_GRAPHIC_HEIGHT_LIMIT, graphicHeightLimit_);
  r.flag(OPT_GIF_INTERLACED, gifInterlaced_);
  r.value(OPT_JPEG_QUALITY, jpegQuality_);
  r.value16(OPT_UNMAPPABLE_CHAR, unmappableChar_);
  r.flag(OPT_WIDE_NAMES, wideOutputNames_);
  r.value(OPT_CALLBACK_MASK, callbackMask_);
}
