#include "types/Lengths.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "util/Exception.h"
#include "util/Tokenizer.h"
#include "util/WString.h"

namespace {

// Twips per unit, by ELinearUnits value.
const float s_twips[ELinearUnits::VALUE_COUNT] = {
    0.0f,         // ch
    566.93f,      // cm
    255.77f,      // co
    21.312f,      // dd
    0.0f,         // em
    0.0f,         // en
    17280.0f,     // ft
    1440.0f,      // in
    56692912.0f,  // km
    0.0f,         // lu
    56692.914f,   // m
    91238400.0f,  // mi
    56.693f,      // mm
    240.0f,       // pc
    20.0f,        // pt
    0.0f,         // px
    1.0f,         // tp
    51840.0f,     // yd
};

// Units per full turn, by EAngularUnits value.
const float s_turn[EAngularUnits::VALUE_COUNT] = {360.0f, 400.0f, 6.2831855f};

const wchar16 s_percentSign[2] = {'%', 0};

void appendNumber(float value, const XEnumeration *unit, WString &out)
{
    QuorlandocType::formatNumber(value, unit ? unit->value() : nullptr, 4, out);
}

uint32_t readLength(WAttributeTokenizer &tokens, PackedPhysicalLength &packed)
{
    WString number = tokens.nextToken();
    WString unit = tokens.nextToken();
    uint32_t status = SDquorlandoc_ELinearUnitsFromString(unit.value(), &packed.unit);
    if (status != SD_OK)
        return status;
    if (!QuorlandocType::readFloat(number, packed.value))
        return SD_BAD_TOKEN;
    return SD_OK;
}

// Text of a packed length; false for a unit out of range.
bool appendPackedLength(const PackedPhysicalLength &packed, WString &out)
{
    if (packed.unit >= ELinearUnits::VALUE_COUNT)
        return false;
    appendNumber(packed.value, ELinearUnits::VALUES[packed.unit], out);
    return true;
}

// Whether the text's first token is followed by a per-cent sign, blanks
// between them allowed.  The attribute tokenizer drops the sign, so this
// looks at the text itself: the first token is a prefix of the first run of
// non-delimiters.
bool percentFollowsFirstToken(const WString &text, const WString &first)
{
    const WString &delimiters = WAttributeTokenizer::DELIMITERS;
    int32_t i = 0;
    while (i < text.length() && delimiters.indexOf(text[i]) >= 0)
        ++i;
    i += first.length();
    while (i < text.length() && text[i] == ' ')
        ++i;
    return text[i] == '%';
}

}  // namespace

// ---------------------------------------------------------------------------
// PhysicalLength

PhysicalLength &PhysicalLength::convert(const ELinearUnits &unit)
{
    m_value = convertValue(m_value, *m_unit, unit);
    m_unit = &unit;
    return *this;
}

float PhysicalLength::convertValue(float value, const ELinearUnits &from, const ELinearUnits &to)
{
    double f = getFactor(from);
    double t = getFactor(to);
    if (f == 0.0 || t == 0.0)
        return 0.0f;
    return toFloat(static_cast<double>(value) * f / t);
}

float PhysicalLength::getFactor(const ELinearUnits &unit)
{
    uint32_t v = unit.getValue();
    return v < ELinearUnits::VALUE_COUNT ? s_twips[v] : 0.0f;
}

bool PhysicalLength::unpack(const PackedPhysicalLength &packed, PhysicalLength &out)
{
    if (packed.unit >= ELinearUnits::VALUE_COUNT)
        return false;
    out = PhysicalLength(packed.value, *ELinearUnits::VALUES[packed.unit]);
    return true;
}

QUOR_API uint32_t SDPhysicalLengthFromString(WAttributeTokenizer &tokens, void *out)
{
    return sdConvert([&]() -> uint32_t {
        PackedPhysicalLength packed;
        uint32_t status = readLength(tokens, packed);
        if (status != SD_OK)
            return status;
        return sdWritePacked(static_cast<SDSIZEDVALUEtag *>(out), packed);
    });
}

namespace {

bool isBlank(wchar16 c) { return c == ' '; }
bool isDigit(wchar16 c) { return c >= '0' && c <= '9'; }
bool isLetter(wchar16 c) { return c >= 'a' && c <= 'z'; }

// The common shape of a length, "12.5pt" or "-0.25 in", read without
// building a tokenizer and its strings: blanks, an optional minus, digits,
// an optional point and digits, blanks, a lower-case unit name, blanks, the
// end.  false for any other text, which then goes the tokenizer's way (the
// two read every text of this shape alike).
bool readPlainLength(const wchar16 *text, PackedPhysicalLength &packed, uint32_t &status)
{
    if (!text)
        return false;
    const wchar16 *p = text;
    while (isBlank(*p))
        ++p;
    const wchar16 *number = p;
    if (*p == '-')
        ++p;
    if (!isDigit(*p))
        return false;
    while (isDigit(*p))
        ++p;
    if (*p == '.') {
        ++p;
        while (isDigit(*p))
            ++p;
    }
    const wchar16 *numberEnd = p;
    while (isBlank(*p))
        ++p;
    const wchar16 *unit = p;
    while (isLetter(*p))
        ++p;
    const wchar16 *unitEnd = p;
    while (isBlank(*p))
        ++p;
    constexpr ptrdiff_t kLongest = 15;
    if (*p != 0 || unitEnd == unit || unitEnd - unit > kLongest || numberEnd - number > kLongest)
        return false;
    wchar16 unitText[kLongest + 1];
    std::memcpy(unitText, unit, static_cast<size_t>(unitEnd - unit) * sizeof(wchar16));
    unitText[unitEnd - unit] = 0;
    status = SDquorlandoc_ELinearUnitsFromString(unitText, &packed.unit);
    if (status != SD_OK)
        return true;
    char digits[kLongest + 1];
    for (ptrdiff_t i = 0; i < numberEnd - number; ++i)
        digits[i] = static_cast<char>(number[i]);
    digits[numberEnd - number] = 0;
    // The double strtod would give (both round correctly), found faster.
    double d = 0.0;
    std::from_chars(digits, digits + (numberEnd - number), d);
    float f = static_cast<float>(d);
    // Fifteen digits stay within a float's range; only a value too small
    // for it is refused (as the tokenizer's way refuses it).
    if (d != 0.0 && f == 0.0f) {
        status = SD_BAD_TOKEN;
        return true;
    }
    packed.value = f;
    status = SD_OK;
    return true;
}

}  // namespace

QUOR_API uint32_t SDquorlandoc_PhysicalLengthFromString(const wchar16 *text, SDSIZEDVALUEtag *out)
{
    return sdConvert([&]() -> uint32_t {
        PackedPhysicalLength packed;
        uint32_t status = SD_OK;
        if (readPlainLength(text, packed, status))
            return status != SD_OK ? status : sdWritePacked(out, packed);
        WAttributeTokenizer tokens{WString(text)};
        return SDPhysicalLengthFromString(tokens, out);
    });
}

QUOR_API uint32_t SDquorlandoc_PhysicalLengthToString(const SDSIZEDVALUEtag *value, XOSIZEDSTRINGtag *out)
{
    return sdConvert([&]() -> uint32_t {
        PackedPhysicalLength packed;
        if (!sdReadPacked(value, packed))
            return SD_BAD_SHAPE;
        if (packed.unit >= ELinearUnits::VALUE_COUNT)
            return SD_NOT_FOUND;
        // Formatted in place: the number and its unit fit a small buffer.
        const XEnumeration *unit = ELinearUnits::VALUES[packed.unit];
        wchar16 buffer[QuorlandocType::MAX_NUMBER_UNITS + 32];
        if (!out)
            return SD_BAD_SHAPE;
        if (unit && unit->length() > 31) {
            WString text;
            appendPackedLength(packed, text);
            return QuorlandocType::putText(text, out);
        }
        QuorlandocType::formatNumber(packed.value, unit ? unit->value() : nullptr, 4, buffer);
        uint32_t length = 0;
        while (buffer[length] != 0)
            ++length;
        if (length >= out->length || !out->text)
            return SD_TOO_SMALL;
        std::memcpy(out->text, buffer, (length + 1) * sizeof(wchar16));
        out->length = length;
        return SD_OK;
    });
}

// ---------------------------------------------------------------------------
// Angle

Angle &Angle::convert(const EAngularUnits &unit)
{
    float to = getConversionFactor(unit);
    float from = getConversionFactor(*m_unit);
    if (to == 0.0f || from == 0.0f)
        throw QelErrException(15, "Invalid angular measurement type");
    m_value = m_value * to / from;
    m_unit = &unit;
    return *this;
}

float Angle::getConversionFactor(const EAngularUnits &unit)
{
    uint32_t v = unit.getValue();
    return v < EAngularUnits::VALUE_COUNT ? s_turn[v] : 0.0f;
}

QUOR_API uint32_t SDquorlandoc_AngleFromString(const wchar16 *text, SDSIZEDVALUEtag *out)
{
    return sdConvert([&]() -> uint32_t {
        WAttributeTokenizer tokens{WString(text)};
        WString number = tokens.nextToken();
        WString unit = tokens.nextToken();
        PackedAngle packed;
        uint32_t status = SDquorlandoc_EAngularUnitsFromString(unit.value(), &packed.unit);
        if (status != SD_OK)
            return status;
        if (!QuorlandocType::readFloat(number, packed.value))
            return SD_BAD_TOKEN;
        return sdWritePacked(out, packed);
    });
}

QUOR_API uint32_t SDquorlandoc_AngleToString(const SDSIZEDVALUEtag *value, XOSIZEDSTRINGtag *out)
{
    return sdConvert([&]() -> uint32_t {
        PackedAngle packed;
        if (!sdReadPacked(value, packed))
            return SD_BAD_SHAPE;
        if (packed.unit >= EAngularUnits::VALUE_COUNT)
            return SD_BAD_SHAPE;
        WString text;
        appendNumber(packed.value, EAngularUnits::VALUES[packed.unit], text);
        return QuorlandocType::putText(text, out);
    });
}

// ---------------------------------------------------------------------------
// Percent

Percent &Percent::setValue(const Percent &other)
{
    m_value = other.m_value;
    return *this;
}

void Percent::toString(WString &out) const { QuorlandocType::formatNumber(m_value, s_percentSign, 4, out); }

bool Percent::equals(const Percent &other) const
{
    if (&other == this)
        return true;
    return m_value == other.m_value;
}

uint32_t Percent::hashCode() const { return scaledHash(m_value); }

uint32_t Percent::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const
{
    PackedPercent packed = {m_value};
    return XOAddAttributeAtElement(xo, &element, attributeId, &packed, sizeof packed);
}

QUOR_API uint32_t SDquorlandoc_PercentFromString(const wchar16 *text, SDSIZEDVALUEtag *out)
{
    return sdConvert([&]() -> uint32_t {
        WAttributeTokenizer tokens{WString(text)};
        PackedPercent packed = {0.0f};
        if (!QuorlandocType::readFloat(tokens.nextToken(), packed.value))
            return SD_BAD_TOKEN;
        return sdWritePacked(out, packed);
    });
}

QUOR_API uint32_t SDquorlandoc_PercentToString(const SDSIZEDVALUEtag *value, XOSIZEDSTRINGtag *out)
{
    return sdConvert([&]() -> uint32_t {
        PackedPercent packed;
        if (!sdReadPacked(value, packed))
            return SD_BAD_SHAPE;
        WString text;
        Percent(packed.value).toString(text);
        return QuorlandocType::putText(text, out);
    });
}

// ---------------------------------------------------------------------------
// RelativeLength

RelativeLength::RelativeLength(const PhysicalLength &length)
    : m_absolute(new PhysicalLength(length)), m_multiple(0.0f)
{
}

RelativeLength::RelativeLength(const Percent &percent) : m_relative(new Percent(percent)), m_multiple(0.0f) {}

RelativeLength::RelativeLength(const RelativeLength &other) : QuorlandocType(), m_multiple(0.0f) { setValue(other); }

RelativeLength &RelativeLength::setValue(const RelativeLength &other)
{
    if (&other == this)
        return *this;
    m_absolute.reset();
    m_relative.reset();
    m_multiple = 0.0f;
    if (other.m_absolute)
        m_absolute.reset(new PhysicalLength(*other.m_absolute));
    else if (other.m_relative)
        m_relative.reset(new Percent(*other.m_relative));
    else
        m_multiple = other.m_multiple;
    return *this;
}

void RelativeLength::toString(WString &out) const
{
    if (m_absolute)
        m_absolute->toString(out);
    else if (m_relative)
        m_relative->toString(out);
    else
        QuorlandocType::formatNumber(m_multiple, nullptr, 4, out);
}

bool RelativeLength::equals(const RelativeLength &other) const
{
    if (&other == this)
        return true;
    if (m_absolute)
        return other.m_absolute && m_absolute->equals(*other.m_absolute);
    if (m_relative)
        return other.m_relative && m_relative->equals(*other.m_relative);
    return !other.m_absolute && !other.m_relative && m_multiple == other.m_multiple;
}

uint32_t RelativeLength::hashCode() const
{
    if (m_absolute)
        return m_absolute->hashCode();
    if (m_relative)
        return m_relative->hashCode();
    return scaledHash(m_multiple);
}

uint32_t RelativeLength::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const
{
    PackedRelativeLength packed = {RELATIVE_LENGTH_MULTIPLE, m_multiple, 0};
    if (m_absolute)
        packed = {RELATIVE_LENGTH_ABSOLUTE, m_absolute->getValue(), m_absolute->getUnits().getValue()};
    else if (m_relative)
        packed = {RELATIVE_LENGTH_PERCENT, m_relative->getValue(), 0};
    return XOAddAttributeAtElement(xo, &element, attributeId, &packed, sizeof packed);
}

QUOR_API uint32_t SDquorlandoc_RelativeLengthFromString(const wchar16 *text, SDSIZEDVALUEtag *out)
{
    return sdConvert([&]() -> uint32_t {
        WString whole(text);
        WAttributeTokenizer tokens(whole);
        WString number = tokens.nextToken();
        PackedRelativeLength packed = {RELATIVE_LENGTH_MULTIPLE, 0.0f, 0};
        if (percentFollowsFirstToken(whole, number)) {
            packed.kind = RELATIVE_LENGTH_PERCENT;
            if (!QuorlandocType::readFloat(number, packed.value))
                return SD_BAD_TOKEN;
        } else if (tokens.hasMoreTokens()) {
            WString joined(number);
            joined.append(tokens.nextToken());
            WAttributeTokenizer lengthTokens(joined);
            PackedPhysicalLength length;
            uint32_t status = readLength(lengthTokens, length);
            if (status != SD_OK)
                return status;
            packed = {RELATIVE_LENGTH_ABSOLUTE, length.value, length.unit};
        } else {
            if (!QuorlandocType::readFloat(number, packed.value))
                return SD_BAD_TOKEN;
        }
        return sdWritePacked(out, packed);
    });
}

QUOR_API uint32_t SDquorlandoc_RelativeLengthToString(const SDSIZEDVALUEtag *value, XOSIZEDSTRINGtag *out)
{
    return sdConvert([&]() -> uint32_t {
        PackedRelativeLength packed;
        if (!sdReadPacked(value, packed))
            return SD_BAD_SHAPE;
        WString text;
        switch (packed.kind) {
        case RELATIVE_LENGTH_ABSOLUTE:
            if (!appendPackedLength({packed.value, packed.unit}, text))
                return SD_NOT_FOUND;
            break;
        case RELATIVE_LENGTH_PERCENT:
            Percent(packed.value).toString(text);
            break;
        case RELATIVE_LENGTH_MULTIPLE:
            QuorlandocType::formatNumber(packed.value, nullptr, 4, text);
            break;
        default:
            return SD_BAD_SHAPE;
        }
        return QuorlandocType::putText(text, out);
    });
}
