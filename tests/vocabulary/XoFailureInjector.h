// Makes one chosen attribute call of the XO stand-in fail.  The three
// attribute calls (value, ID, IDREF) count together, in call order.
#pragma once
#include <cstdint>

// The call numbered `nth` (1 is the next attribute call) returns `status`
// instead of reaching the XO tree; 0 turns the failure off.
void failAttributeCall(uint32_t nth, uint32_t status);
