/*
 * Converts between integers and packed BCD by moving one decimal digit per nibble, so 1234 becomes
 * 0x1234 and back.
 */
#include "sim/Bcd.h"

namespace sim {

uint16_t To_Bcd(int value)
{
    uint16_t packed = 0;
    for (int shift = 0; shift < 16; shift += 4) {
        packed |= static_cast<uint16_t>((value % 10) << shift);
        value /= 10;
    }
    return packed;
}

int From_Bcd(uint16_t packed)
{
    int value = 0;
    for (int shift = 12; shift >= 0; shift -= 4) value = value * 10 + ((packed >> shift) & 0xF);
    return value;
}

}  // namespace sim
