#include "types/PixelSampleModel.h"

#include <cstdint>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "util/Exception.h"
#include "util/String.h"
#include "util/Tokenizer.h"
#include "util/WString.h"

namespace {

bool sameName(const char *a, const char *b)
{
    if (!a || !b)
        return a == b;
    return std::strcmp(a, b) == 0;
}

int32_t firstChar(const char *name) { return name ? static_cast<signed char>(name[0]) : 0; }

void appendSample(int32_t bits, const char *channel, const char *modifier, WString &out)
{
    out.appendInteger(bits);
    if (channel)
        out.append(channel);
    if (modifier)
        out.append(modifier);
}

// One sample record, padding zeroed, at the given place of a packed model.
void packSample(unsigned char *at, int32_t bits, const char *channel, const char *modifier)
{
    std::memset(at, 0, sizeof(PackedPixelSample));
    sdPackField(at, offsetof(PackedPixelSample, bits), bits);
    sdPackField(at, offsetof(PackedPixelSample, channel), channel);
    sdPackField(at, offsetof(PackedPixelSample, modifier), modifier);
}

// The colour-space names a model's text may start with, in the order they
// are tried.
const char *const s_colorSpaces[] = {AlphaSampleModel::COLOR_SPACE, GrayscaleSampleModel::COLOR_SPACE,
                                     IndexedSampleModel::COLOR_SPACE, RGBSampleModel::COLOR_SPACE};

}  // namespace

// ---------------------------------------------------------------------------
// PixelSample

PixelSample::PixelSample(const char *colorSpace, int32_t bits, const char *channel, const char *modifier)
    : m_colorSpace(colorSpace), m_bits(bits), m_channel(channel), m_modifier(modifier)
{
    if (bits < 1)
        throw QelErrException(15, "bits must be 1 or greater");
    if (!channel && !modifier)
        throw QelErrException(15, "either channel or modifier must be specified");
}

PixelSample::PixelSample(int32_t bits, const char *modifier) : PixelSample(nullptr, bits, nullptr, modifier) {}

void PixelSample::toString(WString &out) const { appendSample(m_bits, m_channel, m_modifier, out); }

bool PixelSample::equals(const PixelSample &other) const
{
    if (&other == this)
        return true;
    return sameName(m_colorSpace, other.m_colorSpace) && m_bits == other.m_bits &&
           sameName(m_channel, other.m_channel) && sameName(m_modifier, other.m_modifier);
}

uint32_t PixelSample::hashCode() const
{
    return static_cast<uint32_t>(m_bits ^ firstChar(m_colorSpace) ^ firstChar(m_channel) ^ firstChar(m_modifier));
}

// ---------------------------------------------------------------------------
// Sample factories

PixelSample *PixelSampleModel::createAlphaSample(uint16_t bits) { return new PixelSample(bits, MODIFIER_ALPHA); }

PixelSample *PixelSampleModel::createPaddingSample(uint16_t bits) { return new PixelSample(bits, MODIFIER_PADDING); }

PixelSample *GrayscaleSampleModel::createLuminanceSample(int32_t bits)
{
    return new PixelSample(COLOR_SPACE, bits, CHANNEL_LUMINANCE, nullptr);
}

PixelSample *GrayscaleSampleModel::createLuminanceAlphaSample(int32_t bits)
{
    return new PixelSample(COLOR_SPACE, bits, CHANNEL_LUMINANCE, MODIFIER_ALPHA);
}

PixelSample *IndexedSampleModel::createPaletteSample(int32_t bits)
{
    return new PixelSample(COLOR_SPACE, bits, CHANNEL_PALETTE, nullptr);
}

PixelSample *IndexedSampleModel::createPaletteAlphaSample(int32_t bits)
{
    return new PixelSample(COLOR_SPACE, bits, CHANNEL_PALETTE, MODIFIER_ALPHA);
}

PixelSample *RGBSampleModel::createRedSample(int32_t bits)
{
    return new PixelSample(COLOR_SPACE, bits, CHANNEL_RED, nullptr);
}

PixelSample *RGBSampleModel::createGreenSample(int32_t bits)
{
    return new PixelSample(COLOR_SPACE, bits, CHANNEL_GREEN, nullptr);
}

PixelSample *RGBSampleModel::createBlueSample(int32_t bits)
{
    return new PixelSample(COLOR_SPACE, bits, CHANNEL_BLUE, nullptr);
}

PixelSample *RGBSampleModel::createRedAlphaSample(int32_t bits)
{
    return new PixelSample(COLOR_SPACE, bits, CHANNEL_RED, MODIFIER_ALPHA);
}

PixelSample *RGBSampleModel::createGreenAlphaSample(int32_t bits)
{
    return new PixelSample(COLOR_SPACE, bits, CHANNEL_GREEN, MODIFIER_ALPHA);
}

PixelSample *RGBSampleModel::createBlueAlphaSample(int32_t bits)
{
    return new PixelSample(COLOR_SPACE, bits, CHANNEL_BLUE, MODIFIER_ALPHA);
}

// ---------------------------------------------------------------------------
// PixelSampleModel

namespace {

// Appends a copy of at(0) .. at(count - 1); a failure part way frees the
// copies made so far before it goes on, as no destructor will run for them.
template <class At>
void addCopies(ArrayList<PixelSample *> &list, int32_t count, At at)
{
    try {
        for (int32_t i = 0; i < count; ++i)
            list.add(new PixelSample(at(i)));
    } catch (...) {
        for (int32_t i = 0; i < list.size(); ++i)
            delete list.get(i);
        list.clear();
        throw;
    }
}

}  // namespace

PixelSampleModel::PixelSampleModel(const PixelSample *samples, int32_t count)
{
    if (!samples)
        throw QelErrException(15, "samples may not be null");
    addCopies(m_samples, count, [&](int32_t i) -> const PixelSample & { return samples[i]; });
}

PixelSampleModel::PixelSampleModel(const ArrayList<PixelSample *> &samples)
{
    if (samples.size() == 0)
        throw QelErrException(15, "sample list may not be empty");
    addCopies(m_samples, samples.size(), [&](int32_t i) -> const PixelSample & { return *samples.get(i); });
}

PixelSampleModel::PixelSampleModel(const PixelSampleModel &other) : QuorlandocType()
{
    addCopies(m_samples, other.m_samples.size(),
              [&](int32_t i) -> const PixelSample & { return *other.m_samples.get(i); });
}

PixelSampleModel::~PixelSampleModel()
{
    for (int32_t i = 0; i < m_samples.size(); ++i)
        delete m_samples.get(i);
    m_samples.clear();
}

void PixelSampleModel::toString(WString &out) const
{
    out.append(getColorspace());
    out.append('(');
    for (int32_t i = 0; i < m_samples.size(); ++i) {
        if (i > 0)
            out.append(',');
        m_samples.get(i)->toString(out);
    }
    out.append(')');
}

bool PixelSampleModel::equals(const PixelSampleModel &other) const
{
    if (&other == this)
        return true;
    if (!sameName(getColorspace(), other.getColorspace()) || m_samples.size() != other.m_samples.size())
        return false;
    for (int32_t i = 0; i < m_samples.size(); ++i) {
        if (!m_samples.get(i)->equals(*other.m_samples.get(i)))
            return false;
    }
    return true;
}

uint32_t PixelSampleModel::hashCode() const
{
    uint32_t h = String(getColorspace()).hashCode();
    for (int32_t i = 0; i < m_samples.size(); ++i)
        h ^= m_samples.get(i)->hashCode();
    return h;
}

uint32_t PixelSampleModel::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const
{
    const uint32_t n = static_cast<uint32_t>(m_samples.size());
    // One record more than filled, as the tree expects of variable-length
    // values; the spare record is zeroed so the bytes stay the same run to run.
    const uint32_t size = packedSampleModelSize(n + 1);
    unsigned char *block = static_cast<unsigned char *>(std::calloc(1, size));
    if (!block)
        return SD_BAD_SHAPE;
    sdPackField(block, offsetof(PackedPixelSampleModel, colorSpace), getColorspace());
    sdPackField(block, offsetof(PackedPixelSampleModel, count), n);
    for (uint32_t k = 0; k < n; ++k) {
        const PixelSample *s = m_samples.get(static_cast<int32_t>(k));
        packSample(block + packedSampleModelSize(k), s->getBits(), s->getChannel(), s->getModifier());
    }
    uint32_t status = XOAddAttributeAtElement(xo, &element, attributeId, block, size);
    std::free(block);
    return status;
}

const char *PixelSampleModel::getModifierForChar(char c) const
{
    if (c == 'A')
        return MODIFIER_ALPHA;
    if (c == 'P')
        return MODIFIER_PADDING;
    return nullptr;
}

const char *GrayscaleSampleModel::getChannelForChar(char c) const { return c == 'l' ? CHANNEL_LUMINANCE : nullptr; }

const char *IndexedSampleModel::getChannelForChar(char c) const { return c == 'p' ? CHANNEL_PALETTE : nullptr; }

const char *RGBSampleModel::getChannelForChar(char c) const
{
    switch (c) {
    case 'r':
        return CHANNEL_RED;
    case 'g':
        return CHANNEL_GREEN;
    case 'b':
        return CHANNEL_BLUE;
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Model factories

namespace {

template <class Samples>
PixelSampleModel *buildModel(const char *space, const Samples &samples)
{
    if (sameName(space, AlphaSampleModel::COLOR_SPACE))
        return samples.template make<AlphaSampleModel>();
    if (sameName(space, GrayscaleSampleModel::COLOR_SPACE))
        return samples.template make<GrayscaleSampleModel>();
    if (sameName(space, IndexedSampleModel::COLOR_SPACE))
        return samples.template make<IndexedSampleModel>();
    if (sameName(space, RGBSampleModel::COLOR_SPACE))
        return samples.template make<RGBSampleModel>();
    throw QelErrException(15, "invalid color space");
}

struct ArraySamples {
    const PixelSample *samples;
    int32_t count;
    template <class Model>
    PixelSampleModel *make() const
    {
        return new Model(samples, count);
    }
};

struct ListSamples {
    const ArrayList<PixelSample *> &samples;
    template <class Model>
    PixelSampleModel *make() const
    {
        return new Model(samples);
    }
};

}  // namespace

PixelSampleModel *PixelSampleModel::createPixelSampleModel(const PixelSample *samples, int32_t count)
{
    const char *space = nullptr;
    for (int32_t i = 0; samples && i < count && !space; ++i) {
        if (samples[i].getChannel())
            space = samples[i].getColorspace();
    }
    if (!space)
        throw QelErrException(15, "invalid color space");
    return buildModel(space, ArraySamples{samples, count});
}

PixelSampleModel *PixelSampleModel::createPixelSampleModel(const ArrayList<PixelSample *> &samples)
{
    const char *space = nullptr;
    for (int32_t i = 0; i < samples.size() && !space; ++i) {
        if (samples.get(i)->getChannel())
            space = samples.get(i)->getColorspace();
    }
    if (!space)
        throw QelErrException(15, "invalid color space");
    return buildModel(space, ListSamples{samples});
}

PixelSampleModel *PixelSampleModel::createPixelSampleModel(const PixelSampleModel &model)
{
    const char *space = model.getColorspace();
    if (space == AlphaSampleModel::COLOR_SPACE)
        return new AlphaSampleModel(static_cast<const AlphaSampleModel &>(model));
    if (space == GrayscaleSampleModel::COLOR_SPACE)
        return new GrayscaleSampleModel(static_cast<const GrayscaleSampleModel &>(model));
    if (space == IndexedSampleModel::COLOR_SPACE)
        return new IndexedSampleModel(static_cast<const IndexedSampleModel &>(model));
    if (space == RGBSampleModel::COLOR_SPACE)
        return new RGBSampleModel(static_cast<const RGBSampleModel &>(model));
    throw QelErrException(15, "Invalid PixelSampleModel");
}

// ---------------------------------------------------------------------------
// Converters

QUOR_API uint32_t SDquorlandoc_PixelSampleModelFromString(const wchar16 *text, SDSIZEDVALUEtag *out)
{
    return sdConvert([&]() -> uint32_t {
        if (!out)
            return SD_BAD_SHAPE;
        WStringTokenizer tokens(WString(text), WString("(,)"), 1);
        const uint32_t capacity = out->size;
        if (capacity < packedSampleModelSize(1))
            return SD_TOO_SMALL;
        if (!out->data)
            return SD_BAD_SHAPE;
        unsigned char *bytes = static_cast<unsigned char *>(out->data);
        std::memset(bytes, 0, packedSampleModelSize(1));
        if (!tokens.hasMoreTokens())
            return SD_BAD_TOKEN;
        WString name = tokens.nextToken();
        PackedPixelSampleModel header = {nullptr, 0};
        for (const char *space : s_colorSpaces) {
            if (!header.colorSpace && name.equals(WString(space)))
                header.colorSpace = space;
        }
        if (!header.colorSpace)
            return SD_BAD_TOKEN;
        sdPackField(bytes, offsetof(PackedPixelSampleModel, colorSpace), header.colorSpace);
        if (!tokens.hasMoreTokens() || !tokens.nextToken().equals(WString("(")))
            return SD_BAD_TOKEN;
        static const WString closeParen(")");
        static const WString comma(",");
        bool closed = false;
        while (!closed && tokens.hasMoreTokens()) {
            const uint32_t k = header.count;
            if (packedSampleModelSize(k + 1) > capacity)
                return SD_TOO_SMALL;
            WString token = tokens.nextToken();
            // A size beyond 32 bits (or below 0) is refused, not wrapped.
            int64_t bits = 0;
            if (!QuorlandocType::readInteger(token, 0, INT32_MAX, bits))
                return SD_BAD_TOKEN;
            PackedPixelSample record = {static_cast<int32_t>(bits), nullptr, nullptr};
            for (int32_t i = 0; i < token.length(); ++i) {
                switch (token[i]) {
                case 'A': record.modifier = PixelSampleModel::MODIFIER_ALPHA; break;
                case 'P': record.modifier = PixelSampleModel::MODIFIER_PADDING; break;
                case 'r': record.channel = RGBSampleModel::CHANNEL_RED; break;
                case 'g': record.channel = RGBSampleModel::CHANNEL_GREEN; break;
                case 'b': record.channel = RGBSampleModel::CHANNEL_BLUE; break;
                case 'l': record.channel = GrayscaleSampleModel::CHANNEL_LUMINANCE; break;
                case 'p': record.channel = IndexedSampleModel::CHANNEL_PALETTE; break;
                default: break;
                }
            }
            packSample(bytes + packedSampleModelSize(k), record.bits, record.channel, record.modifier);
            header.count = k + 1;
            sdPackField(bytes, offsetof(PackedPixelSampleModel, count), header.count);
            if (!tokens.hasMoreTokens())
                return SD_BAD_TOKEN;
            WString separator = tokens.nextToken();
            if (separator.equals(closeParen))
                closed = true;
            else if (!separator.equals(comma))
                return SD_BAD_TOKEN;
        }
        if (tokens.hasMoreTokens() || header.count == 0)
            return SD_BAD_TOKEN;
        out->size = packedSampleModelSize(header.count);
        return SD_OK;
    });
}

QUOR_API uint32_t SDquorlandoc_PixelSampleModelToString(const SDSIZEDVALUEtag *value, XOSIZEDSTRINGtag *out)
{
    return sdConvert([&]() -> uint32_t {
        PackedPixelSampleModel header;
        if (!sdReadPacked(value, header))
            return SD_BAD_SHAPE;
        const unsigned char *bytes = static_cast<const unsigned char *>(value->data);
        WString text;
        if (header.colorSpace)
            text.append(header.colorSpace);
        text.append('(');
        for (uint32_t k = 0; k < header.count; ++k) {
            PackedPixelSample record;
            std::memcpy(&record, bytes + packedSampleModelSize(k), sizeof record);
            if (k > 0)
                text.append(',');
            appendSample(record.bits, record.channel, record.modifier, text);
        }
        text.append(')');
        return QuorlandocType::putText(text, out);
    });
}
