#include "engine/translate/EmbeddedOutput.h"

#include <memory>

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/intake/SoRecordTypes.h"
#include "engine/resources/locators/LocatorMap.h"
#include "platform/da_embed.h"
#include "platform/ex.h"
#include "platform/io.h"
#include "types/Enumerations.h"
#include "util/WString.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/XTree.h"

namespace {

// A 16 x 16 three-component baseline JFIF image of uniform grey: every block
// holds only a zero DC difference, and a comment segment pads the file to the
// size the graphic size limit is measured against.
const uint8_t kGrayJpeg[283] = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x84, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x00,
    0x10, 0x00, 0x10, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xc4, 0x00,
    0x4a, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xfe, 0x00, 0x0d, 0x67, 0x72, 0x65,
    0x79, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0xff, 0xda, 0x00, 0x0c, 0x03, 0x01, 0x00, 0x02,
    0x11, 0x03, 0x11, 0x00, 0x3f, 0x00, 0x00, 0x00, 0x00, 0xff, 0xd9,
};

// A 21 x 21 8-bit RGB grey image, unfiltered rows in one deflate stream.
const uint8_t kGrayPng[83] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x15, 0x00, 0x00, 0x00, 0x15, 0x08, 0x02, 0x00, 0x00, 0x00, 0x26, 0x75, 0x32,
    0xc1, 0x00, 0x00, 0x00, 0x1a, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x62, 0x68, 0xa0, 0x0c, 0x30,
    0x8c, 0xea, 0x1f, 0xd5, 0x3f, 0xaa, 0x7f, 0x54, 0xff, 0x08, 0xd5, 0x0f, 0x10, 0x60, 0x00, 0xda,
    0xf8, 0x95, 0x9f, 0x41, 0x56, 0xd1, 0xf5, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae,
    0x42, 0x60, 0x82,
};

// 1 x 1 black, type 0.
const uint8_t kBlackWbmp[5] = {0x00, 0x00, 0x01, 0x01, 0x00};

// 1 x 1, one bit per pixel, black-and-white palette, 3,780 pixels per metre.
const uint8_t kBlackBmp[66] = {
    0x42, 0x4d, 0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3e, 0x00, 0x00, 0x00, 0x28, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0xc4, 0x0e, 0x00, 0x00, 0xc4, 0x0e, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00,
    0x00, 0x00,
};

// 1 x 1 GIF89a with a 16-colour palette.
const uint8_t kGrayGif[85] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0xb3, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x80, 0x00, 0x00, 0x00, 0x80, 0x00, 0x80, 0x80, 0x00, 0x00, 0x00, 0x80, 0x80, 0x00, 0x80, 0x00,
    0x80, 0x80, 0x80, 0x80, 0x80, 0xc0, 0xc0, 0xc0, 0xff, 0x00, 0x00, 0x00, 0xff, 0x00, 0xff, 0xff,
    0x00, 0x00, 0x00, 0xff, 0xff, 0x00, 0xff, 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04,
    0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x40, 0x04,
    0x02, 0xf0, 0x44, 0x00, 0x3b,
};

uint32_t writeImage(void *stream, const uint8_t *bytes, uint32_t size) {
  HIOFILE out = static_cast<HIOFILE>(stream);
  uint32_t err = out->seek(out, 0, 0);
  if (err == IOERR_OK) {
    uint32_t written = 0;
    err = out->write(out, bytes, size, &written);
  }
  return IOMapIOERR(err);
}

bool listNames(const DataBuffer<uint32_t> &list, uint16_t type) {
  for (int32_t i = 0; i < list.getLength(); ++i) {
    uint32_t entry = list.valueAt(i);
    if (entry == FILE_TYPE_ALL || entry == type) return true;
  }
  return false;
}

}  // namespace

uint32_t EUWriteGrayJPEG(void *stream) { return writeImage(stream, kGrayJpeg, sizeof kGrayJpeg); }
uint32_t EUWriteGrayPNG(void *stream) { return writeImage(stream, kGrayPng, sizeof kGrayPng); }
uint32_t EUWriteBlackWBMP(void *stream) { return writeImage(stream, kBlackWbmp, sizeof kBlackWbmp); }
uint32_t EUWriteBlackBMP(void *stream) { return writeImage(stream, kBlackBmp, sizeof kBlackBmp); }
uint32_t EUWriteGrayGIF(void *stream) { return writeImage(stream, kGrayGif, sizeof kGrayGif); }

const EmbeddedPlaceholder &embeddedPlaceholderFor(uint32_t targetType) {
  static const EmbeddedPlaceholder jpeg = {kGrayJpeg, sizeof kGrayJpeg, EUWriteGrayJPEG};
  static const EmbeddedPlaceholder png = {kGrayPng, sizeof kGrayPng, EUWriteGrayPNG};
  static const EmbeddedPlaceholder wbmp = {kBlackWbmp, sizeof kBlackWbmp, EUWriteBlackWBMP};
  static const EmbeddedPlaceholder bmp = {kBlackBmp, sizeof kBlackBmp, EUWriteBlackBMP};
  static const EmbeddedPlaceholder gif = {kGrayGif, sizeof kGrayGif, EUWriteGrayGIF};
  switch (targetType) {
    case FILE_TYPE_JPEG: return jpeg;
    case FILE_TYPE_PNG: return png;
    case FILE_TYPE_WBMP: return wbmp;
    case FILE_TYPE_BMP: return bmp;
    default: return gif;
  }
}

uint32_t shouldExtractEmbedding(const DataBuffer<uint32_t> &extractList, uint16_t type) {
  return listNames(extractList, type) ? 1 : 0;
}

uint32_t shouldConvertEmbedding(const DataBuffer<uint32_t> &extractList, const DataBuffer<uint32_t> &convertList,
                                uint16_t graphicOutputFormat, uint16_t type) {
  if (shouldExtractEmbedding(extractList, type)) return FILE_TYPE_NONE;
  return listNames(convertList, type) ? graphicOutputFormat : FILE_TYPE_NONE;
}

uint32_t createOutputFileName(void *exportHandle, bool wideNames, uint16_t type, uint32_t *specType, void **spec,
                              uint16_t *wideName) {
  // Both forms are far too large for the stack of a deep read.
  std::unique_ptr<EXNAME> narrow;
  std::unique_ptr<EXWIDENAME> wide;
  EXFILENAMEREQUEST request = {};
  request.flags = EXFILENAME_FLAGS;
  request.fileType = type;
  request.specKind = EXSPEC_REQUEST;
  request.spec = *spec;
  if (wideNames) {
    wide.reset(new EXWIDENAME());
    wide->size = sizeof(EXWIDENAME);
    request.name = wide.get();
  } else {
    narrow.reset(new EXNAME());
    narrow->size = sizeof(EXNAME);
    request.name = narrow.get();
  }
  uint32_t err = EXGetFilename(exportHandle, &request);
  if (err != 0) return err;
  *specType = request.specKind;
  *spec = request.spec;
  if (wideName != nullptr) {
    // A host that fills the whole record without a terminator still gives a
    // terminated name.
    uint32_t i = 0;
    for (; i + 1 < EXNAME_CHARS; ++i) {
      uint16_t c = wideNames ? wide->name[i] : static_cast<unsigned char>(narrow->name[i]);
      if (c == 0) break;
      wideName[i] = c;
    }
    wideName[i] = 0;
  }
  return 0;
}

bool writeFailedConversion(void *exportHandle, uint32_t callbackMask, uint32_t specType, const void *spec,
                           uint32_t targetType, uint32_t openCode, uint32_t sizeLimit) {
  HIOFILE out = nullptr;
  if (IOCreate(&out, specType, spec, IOOPEN_CREATE) != IOERR_OK || out == nullptr) return false;
  uint32_t one1 = 1, one2 = 1, limit = sizeLimit;
  EmbeddedConversionFailure record = {out, &one1, &one2, targetType, openCode, &limit};
  uint32_t r = EXERR_NOTHANDLED;
  if (callbackMask & EMBED_CALLBACK_MASK_FAILED_CONVERSION)
    r = EXDoCallback(exportHandle, EMBED_CALLBACK_FAILED_CONVERSION, &record);
  bool wrote = false;
  if (r == EXERR_NOTHANDLED) {
    const EmbeddedPlaceholder &p = embeddedPlaceholderFor(targetType);
    if (sizeLimit == 0 || sizeLimit > p.size) wrote = p.write(out) == 0;
  }
  out->close(out);
  return wrote;
}

namespace {

constexpr uint32_t COPY_BLOCK = 16384;
constexpr uint32_t EXPORT_TYPE_FLAG = 0x8000;

struct SelectionRecord {
  uint32_t words[3];
};
struct ExportRecord {
  void *exportHandle;
  SelectionRecord *selection;
};

Locator *startLocator(ChunkerContextStack &stack, XNode *node, const ELocatorType &type) {
  if (node == nullptr) return nullptr;
  // After the read that queued the object: where that read ended must not
  // change the ids of the document's nodes.
  Locator *locator =
      static_cast<Locator *>(stack.createXNode(Locator::NODE_INFO, stack.getXTree().allocateLateNodeId()));
  if (locator == nullptr) return nullptr;
  node->appendChild(*locator);
  locator->setType(type);
  return locator;
}

void finishNode(XNode &node) {
  node.attributesDone();
  node.allChildrenAttached();
  node.producerRelease();
}

void recordFile(ChunkerContextStack &stack, Locator *locator, const WString &path) {
  if (locator == nullptr) return;
  LocatorFile *file =
      static_cast<LocatorFile *>(stack.createXNode(LocatorFile::NODE_INFO, stack.getXTree().allocateLateNodeId()));
  if (file == nullptr) return;
  file->setPath(path);
  locator->appendChild(*file);
  finishNode(*file);
}

// Copies the whole object stream into out.  False when a read failed before
// the end or a write was refused or short: the copy is not the object then.
bool copyStream(HIOFILE object, HIOFILE out) {
  uint32_t remembered = 0;
  bool haveRemembered = object->tell(object, &remembered) == IOERR_OK;
  if (object->seek(object, 0, 0) != IOERR_OK) return false;
  std::unique_ptr<uint8_t[]> block(new uint8_t[COPY_BLOCK]);
  bool complete = true;
  for (;;) {
    uint32_t got = 0;
    uint32_t st = object->read(object, block.get(), COPY_BLOCK, &got);
    if (got == 0) {
      complete = st == IOERR_OK || st == IOERR_EOF;
      break;
    }
    uint32_t written = 0;
    if (out->write(out, block.get(), got, &written) != IOERR_OK || written != got) {
      complete = false;
      break;
    }
    if (st != IOERR_OK) {
      complete = st == IOERR_EOF;
      break;
    }
  }
  if (haveRemembered) object->seek(object, 0, static_cast<int32_t>(remembered));
  return complete;
}

void extract(QuorChunker &engine, ChunkerContextStack &stack, void *document, uint16_t type, XNode *node) {
  Locator *locator = startLocator(stack, node, ELocatorType::EXTRACTED);
  HIOFILE object = nullptr;
  std::unique_ptr<uint8_t[]> specBuffer(new uint8_t[EXSPEC_BUFFER_SIZE]());
  void *spec = specBuffer.get();
  uint32_t specType = EXSPEC_REQUEST;
  HIOFILE out = nullptr;
  if (DAGetHFile(document, &object) == 0 && object != nullptr &&
      createOutputFileName(engine.getHExport(), engine.shouldUseWideOutputNames(), type, &specType, &spec, nullptr) ==
          0 &&
      IOCreate(&out, specType, spec, IOOPEN_CREATE) == IOERR_OK && out != nullptr) {
    char name[IO_PATH_MAX] = {};
    bool named = out->getInfo(out, IOGETINFO_NAME, name) == IOERR_OK;
    bool complete = copyStream(object, out);
    bool closed = out->close(out) == IOERR_OK;
    if (complete && closed && named) {
      recordFile(stack, locator, WString(name));
    } else {
      // Whatever reached the file is not the object; it must not pass for it.
      IORemove(specType, spec);
    }
  }
  if (locator != nullptr) finishNode(*locator);
}

void convert(QuorChunker &engine, ChunkerContextStack &stack, void *document, uint32_t target, uint32_t displayFlags,
             XNode *node, uint32_t width, uint32_t height, const SORECTtag &crop, uint32_t hRes, uint32_t vRes) {
  Locator *locator = startLocator(stack, node, ELocatorType::CONVERTED);
  std::unique_ptr<uint8_t[]> specBuffer(new uint8_t[EXSPEC_BUFFER_SIZE]());
  std::unique_ptr<uint16_t[]> wideName(new uint16_t[EXNAME_CHARS]());
  void *spec = specBuffer.get();
  uint32_t specType = EXSPEC_REQUEST;
  void *host = engine.getHExport();
  if (createOutputFileName(host, engine.shouldUseWideOutputNames(), static_cast<uint16_t>(target), &specType, &spec,
                           wideName.get()) == 0) {
    SelectionRecord selection = {};
    ExportRecord record = {host, nullptr};
    if (DAGetSelection(document, &selection) == 0) record.selection = &selection;
    void *exporter = nullptr;
    uint32_t code = EXOpenExport(document, target | EXPORT_TYPE_FLAG, specType, spec, 0, &record, 0, 0, &exporter);
    if (code == 0) {
      uint16_t none = 0;
      uint32_t sizeMethod = engine.getGraphicSizeMethod(), sizeLimit = engine.getGraphicSizeLimit();
      uint32_t widthLimit = engine.getGraphicWidthLimit(), heightLimit = engine.getGraphicHeightLimit();
      uint16_t interlaced = engine.getGIFInterlaced() ? 1 : 0;
      uint32_t quality = engine.getJPEGQuality();
      // How the picture is shown goes to the export, how it is written to the object's document.
      const struct {
        void *handle;
        uint32_t id;
        const void *value;
        uint32_t size;
      } options[] = {{exporter, 4, &width, 4},      {exporter, 5, &height, 4},      {exporter, 8, &crop, 16},
                     {exporter, 19, &displayFlags, 4}, {exporter, 25, &hRes, 4},     {exporter, 26, &vRes, 4},
                     {exporter, 29, &none, 2},       {document, 6, &target, 4},      {document, 30, &sizeMethod, 4},
                     {document, 38, &sizeLimit, 4},  {document, 39, &widthLimit, 4}, {document, 40, &heightLimit, 4},
                     {document, 17, &interlaced, 2}, {document, 18, &quality, 4}};
      for (const auto &o : options) DASetOption(o.handle, o.id, o.value, o.size);
      uint32_t ran = EXRunExport(exporter);
      EXCloseExport(exporter);
      // A run that failed wrote no picture; nothing is recorded for it, and
      // the name it was given is not left behind as an empty file.
      if (ran == 0) {
        recordFile(stack, locator, WString(reinterpret_cast<const wchar16 *>(wideName.get())));
      } else {
        IORemove(specType, spec);
      }
    } else {
      writeFailedConversion(host, engine.getCallbackMask(), specType, spec, target, code, engine.getGraphicSizeLimit());
    }
  }
  if (locator != nullptr) finishNode(*locator);
}

}  // namespace

void processEmbedding(QuorChunker &engine, uint32_t locatorId, uint32_t kind, uint32_t displayFlags, XNode *node,
                      uint32_t width, uint32_t height, const SORECTtag &crop, uint32_t hRes, uint32_t vRes) {
  LocatorMap *locators = engine.getLocatorMap();
  ChunkerContextStack *stack = engine.getContextStack();
  if (locators == nullptr || stack == nullptr) return;
  void *document = locators->openEmbedding(locatorId, static_cast<uint16_t>(kind & 0xFFFF));
  uint16_t type = 0;
  uint32_t fileId = 0;
  if (document != nullptr && DAGetFileId(document, &fileId) == 0) type = static_cast<uint16_t>(fileId & 0xFFFF);
  if (type != 0) {
    if (shouldExtractEmbedding(engine.getExtractList(), type) && !locators->isSpecialEmbedding(locatorId)) {
      extract(engine, *stack, document, type, node);
    }
    uint32_t target = shouldConvertEmbedding(engine.getExtractList(), engine.getConvertList(),
                                             engine.getGraphicOutputFormat(), type);
    if (target != FILE_TYPE_NONE) {
      convert(engine, *stack, document, target, displayFlags, node, width, height, crop, hRes, vRes);
    }
  }
  if (document != nullptr) locators->closeEmbedding(document);
}
