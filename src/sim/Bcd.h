#pragma once
#include <cstdint>

namespace sim {

// Packed BCD: each decimal digit in one nibble, most significant first.
uint16_t To_Bcd(int value);    // 0..9999
int From_Bcd(uint16_t packed);  // nibbles above 9 count as their own value

}  // namespace sim
