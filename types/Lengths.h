// Lengths with a unit, angles, percentages and relative lengths (a length, a
// percentage or a plain multiple), with their packed forms.
#pragma once
#include <cstdint>
#include <memory>

#include "types/Enumerations.h"
#include "types/QuorlandocType.h"

class WAttributeTokenizer;

struct PackedPhysicalLength {
    float value;
    uint32_t unit;  // ELinearUnits value
};
static_assert(sizeof(PackedPhysicalLength) == 8, "packed length layout");

struct PackedAngle {
    float value;
    uint32_t unit;  // EAngularUnits value
};
static_assert(sizeof(PackedAngle) == 8, "packed angle layout");

struct PackedPercent {
    float value;  // as the text shows it: 50 for 50%
};
static_assert(sizeof(PackedPercent) == 4, "packed percent layout");

enum : uint32_t {
    RELATIVE_LENGTH_ABSOLUTE = 1,
    RELATIVE_LENGTH_PERCENT = 2,
    RELATIVE_LENGTH_MULTIPLE = 3,
};

struct PackedRelativeLength {
    uint32_t kind;  // RELATIVE_LENGTH_*
    float value;    // the length's value, the percentage or the multiple
    uint32_t unit;  // ELinearUnits value for a length; 0 otherwise
};
static_assert(sizeof(PackedRelativeLength) == 12, "packed relative length layout");

// A float in a unit that is an enumeration constant: the shared part of
// lengths and angles.  Units compare by identity, so no conversion happens in
// equals (1in is not 72pt).
template <class Self, class Unit, class Packed>
class UnitValue : public QuorlandocType {
public:
    Self &setValue(const Self &other)
    {
        m_value = other.m_value;
        m_unit = other.m_unit;
        return static_cast<Self &>(*this);
    }
    float getValue() const { return m_value; }

    // The number, then the unit name: 12.5pt, 45deg.
    void toString(WString &out) const { formatNumber(m_value, m_unit->value(), 4, out); }
    bool equals(const Self &other) const
    {
        return &other == this || (m_value == other.m_value && m_unit == other.m_unit);
    }
    uint32_t hashCode() const { return scaledHash(m_value) ^ m_unit->getValue(); }
    // 8 bytes: the value, then the unit's value.
    virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const
    {
        Packed packed = {m_value, m_unit->getValue()};
        return XOAddAttributeAtElement(xo, &element, attributeId, &packed, sizeof packed);
    }

protected:
    UnitValue(float value, const Unit &unit) : m_value(value), m_unit(&unit) {}
    UnitValue(const UnitValue &other) : QuorlandocType(), m_value(other.m_value), m_unit(other.m_unit) {}
    UnitValue &operator=(const UnitValue &) = delete;  // the classes assign through setValue

    float m_value;
    const Unit *m_unit;
};

class PhysicalLength : public UnitValue<PhysicalLength, ELinearUnits, PackedPhysicalLength> {
public:
    PhysicalLength() : UnitValue(0.0f, ELinearUnits::POINTS) {}
    PhysicalLength(float value, const ELinearUnits &unit) : UnitValue(value, unit) {}
    PhysicalLength(double value, const ELinearUnits &unit) : UnitValue(static_cast<float>(value), unit) {}
    PhysicalLength(const PhysicalLength &other) : UnitValue(other) {}
    PhysicalLength &operator=(const PhysicalLength &other) { return setValue(other); }

    const ELinearUnits &getUnits() const { return *m_unit; }

    // Converts in place; the unit changes even when the result is 0 (a unit
    // without a twips factor).
    PhysicalLength &convert(const ELinearUnits &unit);
    static float convertValue(float value, const ELinearUnits &from, const ELinearUnits &to);
    // Twips per unit; 0 for the units that depend on the font or device.
    static float getFactor(const ELinearUnits &unit);

    PackedPhysicalLength pack() const { return {m_value, m_unit->getValue()}; }
    // The length of a packed record, or false when its unit is out of range.
    static bool unpack(const PackedPhysicalLength &packed, PhysicalLength &out);
};

class Angle : public UnitValue<Angle, EAngularUnits, PackedAngle> {
public:
    Angle() : UnitValue(0.0f, EAngularUnits::DEGREES) {}
    Angle(float value, const EAngularUnits &unit) : UnitValue(value, unit) {}
    Angle(const Angle &other) : UnitValue(other) {}
    Angle &operator=(const Angle &other) { return setValue(other); }

    const EAngularUnits &getType() const { return *m_unit; }

    // Converts in place.  Throws QelErrException 15 "Invalid angular
    // measurement type" for a unit without a factor, leaving the angle as is.
    Angle &convert(const EAngularUnits &unit);
    // Units per full turn.
    static float getConversionFactor(const EAngularUnits &unit);
};

class Percent : public QuorlandocType {
public:
    Percent() : m_value(0.0f) {}
    explicit Percent(float value) : m_value(value) {}
    Percent(const Percent &other) : QuorlandocType(), m_value(other.m_value) {}
    Percent &operator=(const Percent &other) { return setValue(other); }

    Percent &setValue(const Percent &other);
    float getValue() const { return m_value; }

    void toString(WString &out) const;
    bool equals(const Percent &other) const;
    uint32_t hashCode() const;
    virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const;

private:
    float m_value;
};

// Exactly one of: an owned length, an owned percentage, a plain multiple.
class RelativeLength : public QuorlandocType {
public:
    RelativeLength() : m_multiple(0.0f) {}
    explicit RelativeLength(const PhysicalLength &length);
    explicit RelativeLength(const Percent &percent);
    explicit RelativeLength(float multiple) : m_multiple(multiple) {}
    RelativeLength(const RelativeLength &other);
    RelativeLength &operator=(const RelativeLength &other) { return setValue(other); }

    RelativeLength &setValue(const RelativeLength &other);
    const PhysicalLength *getAbsolute() const { return m_absolute.get(); }
    const Percent *getRelative() const { return m_relative.get(); }
    float getMultiple() const { return m_multiple; }

    void toString(WString &out) const;
    bool equals(const RelativeLength &other) const;
    uint32_t hashCode() const;
    virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const;

private:
    std::unique_ptr<PhysicalLength> m_absolute;
    std::unique_ptr<Percent> m_relative;
    float m_multiple;
};

QUOR_API uint32_t SDquorlandoc_PhysicalLengthFromString(const wchar16 *text, SDSIZEDVALUEtag *out);
QUOR_API uint32_t SDquorlandoc_PhysicalLengthToString(const SDSIZEDVALUEtag *value, XOSIZEDSTRINGtag *out);
// Reads a length from the next two tokens (number, unit) of a tokenizer the
// caller has already started; out is an SDSIZEDVALUEtag.
QUOR_API uint32_t SDPhysicalLengthFromString(WAttributeTokenizer &tokens, void *out);
QUOR_API uint32_t SDquorlandoc_AngleFromString(const wchar16 *text, SDSIZEDVALUEtag *out);
QUOR_API uint32_t SDquorlandoc_AngleToString(const SDSIZEDVALUEtag *value, XOSIZEDSTRINGtag *out);
QUOR_API uint32_t SDquorlandoc_PercentFromString(const wchar16 *text, SDSIZEDVALUEtag *out);
QUOR_API uint32_t SDquorlandoc_PercentToString(const SDSIZEDVALUEtag *value, XOSIZEDSTRINGtag *out);
QUOR_API uint32_t SDquorlandoc_RelativeLengthFromString(const wchar16 *text, SDSIZEDVALUEtag *out);
QUOR_API uint32_t SDquorlandoc_RelativeLengthToString(const SDSIZEDVALUEtag *value, XOSIZEDSTRINGtag *out);
