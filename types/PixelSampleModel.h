// Pixel sample models: the colour space of a raster channel and its samples
// in order, each with a bit count, the channel it carries and an optional
// modifier (alpha or padding).  Text: rgb(8b,8g,8r,8A).
#pragma once
#include <cstdint>

#include "types/Colors.h"
#include "types/QuorlandocType.h"
#include "util/ArrayList.h"

// Names are static texts; samples point at these very strings, so within one
// module they compare by pointer.  Packed values carry the pointers and are
// read by the names' text.
struct PackedPixelSample {
    int32_t bits;
    const char *channel;   // or null
    const char *modifier;  // or null
};
static_assert(sizeof(PackedPixelSample) == 24, "packed sample layout: native pointers");

struct PackedPixelSampleModel {
    const char *colorSpace;
    uint32_t count;
    // count PackedPixelSample records follow at sizeof(PackedPixelSampleModel).
};
static_assert(sizeof(PackedPixelSampleModel) == 16, "packed sample model header layout");

// Bytes of a packed model with n samples.
constexpr uint32_t packedSampleModelSize(uint32_t n)
{
    return sizeof(PackedPixelSampleModel) + n * sizeof(PackedPixelSample);
}

class PixelSample : public QuorlandocType {
public:
    // Throw QelErrException 15 for a bit count below 1 ("bits must be 1 or
    // greater", tested first) and for neither channel nor modifier ("either
    // channel or modifier must be specified").
    PixelSample(const char *colorSpace, int32_t bits, const char *channel, const char *modifier);
    PixelSample(int32_t bits, const char *modifier);
    PixelSample(const PixelSample &) = default;
    PixelSample &operator=(const PixelSample &) = delete;

    const char *getColorspace() const { return m_colorSpace; }
    int32_t getBits() const { return m_bits; }
    const char *getChannel() const { return m_channel; }
    const char *getModifier() const { return m_modifier; }

    // 8r, 8A, 8rA
    virtual void toString(WString &out) const;
    // Names compared by text; absent names equal only each other.
    virtual bool equals(const PixelSample &other) const;
    virtual uint32_t hashCode() const;

private:
    const char *m_colorSpace;
    int32_t m_bits;
    const char *m_channel;
    const char *m_modifier;
};

class PixelSampleModel : public QuorlandocType {
public:
    static constexpr char MODIFIER_ALPHA[] = "A";
    static constexpr char MODIFIER_PADDING[] = "P";

    ~PixelSampleModel() override;
    PixelSampleModel &operator=(const PixelSampleModel &) = delete;

    virtual const char *getColorspace() const = 0;
    // colourspace(sample,sample...)
    virtual void toString(WString &out) const;
    virtual bool equals(const PixelSampleModel &other) const;
    virtual uint32_t hashCode() const;
    virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const;
    virtual const char *getModifierForChar(char c) const;
    virtual const char *getChannelForChar(char c) const = 0;

    int32_t getSampleCount() const { return m_samples.size(); }
    // Still owned by the model; an index out of range throws the list's
    // index error.
    const PixelSample *getSampleAt(int32_t index) const { return m_samples.get(index); }

    static PixelSample *createAlphaSample(uint16_t bits);
    static PixelSample *createPaddingSample(uint16_t bits);

    // The model of the colour space of the first sample that has a channel,
    // over all the given samples (copied).  QelErrException 15 "invalid color
    // space" when none has a channel or the space is unknown.
    static PixelSampleModel *createPixelSampleModel(const PixelSample *samples, int32_t count);
    static PixelSampleModel *createPixelSampleModel(const ArrayList<PixelSample *> &samples);
    // A copy of the same subclass; QelErrException 15 "Invalid
    // PixelSampleModel" for a model of any other colour space.
    static PixelSampleModel *createPixelSampleModel(const PixelSampleModel &model);

protected:
    // Each stores its own copies of the samples, in order.  A null array
    // throws QelErrException 15 "samples may not be null"; a count of 0 or
    // less gives no samples.  An empty list throws "sample list may not be
    // empty".
    PixelSampleModel(const PixelSample *samples, int32_t count);
    explicit PixelSampleModel(const ArrayList<PixelSample *> &samples);
    PixelSampleModel(const PixelSampleModel &other);

private:
    ArrayList<PixelSample *> m_samples;
};

class AlphaSampleModel : public PixelSampleModel {
public:
    static constexpr char COLOR_SPACE[] = "alpha";

    AlphaSampleModel(const PixelSample *samples, int32_t count) : PixelSampleModel(samples, count) {}
    explicit AlphaSampleModel(const ArrayList<PixelSample *> &samples) : PixelSampleModel(samples) {}
    AlphaSampleModel(const AlphaSampleModel &other) : PixelSampleModel(other) {}
    ~AlphaSampleModel() override {}

    const char *getColorspace() const override { return COLOR_SPACE; }
    const char *getChannelForChar(char c) const override { return nullptr; }
};

class GrayscaleSampleModel : public PixelSampleModel {
public:
    static constexpr char COLOR_SPACE[] = "lum";
    static constexpr char CHANNEL_LUMINANCE[] = "l";

    GrayscaleSampleModel(const PixelSample *samples, int32_t count) : PixelSampleModel(samples, count) {}
    explicit GrayscaleSampleModel(const ArrayList<PixelSample *> &samples) : PixelSampleModel(samples) {}
    GrayscaleSampleModel(const GrayscaleSampleModel &other) : PixelSampleModel(other) {}
    ~GrayscaleSampleModel() override {}

    const char *getColorspace() const override { return COLOR_SPACE; }
    const char *getChannelForChar(char c) const override;

    static PixelSample *createLuminanceSample(int32_t bits);
    static PixelSample *createLuminanceAlphaSample(int32_t bits);
};

class IndexedSampleModel : public PixelSampleModel {
public:
    static constexpr const char *COLOR_SPACE = PaletteColor::COLOR_TYPE;
    static constexpr char CHANNEL_PALETTE[] = "p";

    IndexedSampleModel(const PixelSample *samples, int32_t count) : PixelSampleModel(samples, count) {}
    explicit IndexedSampleModel(const ArrayList<PixelSample *> &samples) : PixelSampleModel(samples) {}
    IndexedSampleModel(const IndexedSampleModel &other) : PixelSampleModel(other) {}
    ~IndexedSampleModel() override {}

    const char *getColorspace() const override { return COLOR_SPACE; }
    const char *getChannelForChar(char c) const override;

    static PixelSample *createPaletteSample(int32_t bits);
    static PixelSample *createPaletteAlphaSample(int32_t bits);
};

class RGBSampleModel : public PixelSampleModel {
public:
    static constexpr const char *COLOR_SPACE = RGBColor24::COLOR_TYPE;
    static constexpr char CHANNEL_RED[] = "r";
    static constexpr char CHANNEL_GREEN[] = "g";
    static constexpr char CHANNEL_BLUE[] = "b";

    RGBSampleModel(const PixelSample *samples, int32_t count) : PixelSampleModel(samples, count) {}
    explicit RGBSampleModel(const ArrayList<PixelSample *> &samples) : PixelSampleModel(samples) {}
    RGBSampleModel(const RGBSampleModel &other) : PixelSampleModel(other) {}
    ~RGBSampleModel() override {}

    const char *getColorspace() const override { return COLOR_SPACE; }
    const char *getChannelForChar(char c) const override;

    static PixelSample *createRedSample(int32_t bits);
    static PixelSample *createGreenSample(int32_t bits);
    static PixelSample *createBlueSample(int32_t bits);
    static PixelSample *createRedAlphaSample(int32_t bits);
    static PixelSample *createGreenAlphaSample(int32_t bits);
    static PixelSample *createBlueAlphaSample(int32_t bits);
};

QUOR_API uint32_t SDquorlandoc_PixelSampleModelFromString(const wchar16 *text, SDSIZEDVALUEtag *out);
QUOR_API uint32_t SDquorlandoc_PixelSampleModelToString(const SDSIZEDVALUEtag *value, XOSIZEDSTRINGtag *out);
