// Output of embedded objects: which objects are copied or converted, and the
// small images written in place of a conversion that could not be made.
#pragma once
#include <cstdint>

#include "util/DataBuffer.h"

// 1 when the extract list, scanned in order, holds the all-types id or type.
uint32_t shouldExtractEmbedding(const DataBuffer<uint32_t> &extractList, uint16_t type);

// The conversion target of an object: none when it is extracted; the graphic
// output format when the convert list names the all-types id or type; else none.
uint32_t shouldConvertEmbedding(const DataBuffer<uint32_t> &extractList, const DataBuffer<uint32_t> &convertList,
                                uint16_t graphicOutputFormat, uint16_t type);

// The placeholder image for a target file type id (any unknown id gets the GIF).
struct EmbeddedPlaceholder {
  const uint8_t *bytes;
  uint32_t size;
  uint32_t (*write)(void *stream);
};
const EmbeddedPlaceholder &embeddedPlaceholderFor(uint32_t targetType);

// Each takes a host output stream (HIOFILE), seeks it to 0 and, when the seek
// succeeds, writes its image.  Answers IOMapIOERR of the seek's or the write's code.
uint32_t EUWriteGrayJPEG(void *stream);
uint32_t EUWriteGrayPNG(void *stream);
uint32_t EUWriteBlackWBMP(void *stream);
uint32_t EUWriteBlackBMP(void *stream);
uint32_t EUWriteGrayGIF(void *stream);

// Asks the host to name an output file of the given type.  *spec points on
// entry to the caller's zeroed 1,024-byte spec buffer; on 0, specType and spec
// receive the file spec to open and, when wideName is given (2,048 units), the
// name with its terminating 0.  A failed request is answered unchanged.
uint32_t createOutputFileName(void *exportHandle, bool wideNames, uint16_t type, uint32_t *specType, void **spec,
                              uint16_t *wideName);

// What the host's callback 280 gets when a conversion could not be made.
struct EmbeddedConversionFailure {
  void *output;  // the host stream of the named file
  uint32_t *one1;
  uint32_t *one2;
  uint32_t targetType;
  uint32_t openCode;  // the export service's answer
  uint32_t *sizeLimit;
};

constexpr uint32_t EMBED_CALLBACK_FAILED_CONVERSION = 280;
constexpr uint32_t EMBED_CALLBACK_MASK_FAILED_CONVERSION = 0x10;

// After a failed conversion: creates the named file and lets the host fill it
// (callback 280, asked only when the callback mask allows it); when the host
// does not, writes the target's placeholder unless a non-zero size limit is
// not greater than the placeholder.  Answers true when a placeholder was written.
bool writeFailedConversion(void *exportHandle, uint32_t callbackMask, uint32_t specType, const void *spec,
                           uint32_t targetType, uint32_t openCode, uint32_t sizeLimit);

class QuorChunker;
class XNode;
struct SORECTtag;

// Copies, converts or skips one queued object as the options ask, and records
// each output file under node (when given) as a locator with its file.  A
// copy or conversion that did not complete records no file and leaves no
// partial output behind.
void processEmbedding(QuorChunker &engine, uint32_t locatorId, uint32_t kind, uint32_t displayFlags, XNode *node,
                      uint32_t width, uint32_t height, const SORECTtag &crop, uint32_t hRes, uint32_t vRes);
