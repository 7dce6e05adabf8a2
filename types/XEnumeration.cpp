#include "types/XEnumeration.h"

#include <cstdint>

uint32_t XEnumeration::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const
{
    return XOAddAttributeAtElement(xo, &element, attributeId, &m_value, sizeof m_value);
}

uint32_t XEnumeration::fromString(const wchar16 *text, void *out, const XEnumeration *const *table, uint16_t count)
{
    static const wchar16 empty[1] = {0};
    if (!text)
        text = empty;
    if (!table || !out)
        return 25;
    int32_t low = 0;
    int32_t high = static_cast<int32_t>(count) - 1;
    while (low <= high) {
        int32_t middle = (low + high) / 2;
        const XEnumeration *entry = table[middle];
        int32_t c = WString::wstrcmp(entry->value(), text);
        if (c < 0) {
            low = middle + 1;
        } else if (c > 0) {
            high = middle - 1;
        } else {
            *static_cast<uint32_t *>(out) = entry->m_value;
            return 0;
        }
    }
    return 25;
}

uint32_t XEnumeration::toString(const void *value, XOSIZEDSTRINGtag *out, const XEnumeration *const *table,
                                uint16_t count)
{
    uintptr_t index = reinterpret_cast<uintptr_t>(value);
    if (index >= count || !out || !table)
        return 25;
    const XEnumeration *entry = table[index];
    out->text = const_cast<wchar16 *>(entry->value());
    out->length = static_cast<uint32_t>(entry->length());
    return 0;
}
