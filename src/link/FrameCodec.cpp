/*
 * Builds outgoing requests and checks replies, with no state beyond one constant lookup table.
 * Encode_Request hands its six bytes to With_Crc, which takes the sum from Crc_Of.
 * Accept_Read_Reply checks the length, then the CRC or, for the configuration block, the additive
 * sum. The CRC travels low byte first, the request fields and the block sum high byte first.
 */
#include "link/FrameCodec.h"

namespace comlink {

void ShiftR(uint8_t& VH, uint8_t& VL)
{
    // VL goes first because its new top bit is VH's old lowest bit, which the next line drops:
    // 0x0102 (VH 1, VL 2) becomes 0x0081.
    VL = static_cast<uint8_t>((VL / 2) | ((VH % 2) ? 0x80 : 0x00));
    VH = static_cast<uint8_t>(VH / 2);
}

void Calc_CRC(Checksum_Register& reg, uint8_t byte)
{
    reg.VL ^= byte;
    for (int i = 0; i < 8; ++i) {
        // Taken before the shift pushes this bit out; it decides whether 0xA001 is folded in.
        const bool lsb = reg.VL & 1;
        ShiftR(reg.VH, reg.VL);
        if (lsb) {
            reg.VH ^= 0xA0;
            reg.VL ^= 0x01;
        }
    }
}

void Calc_Add(Checksum_Register& reg, uint8_t byte)
{
    int low = reg.VH + byte;
    int high = reg.VL;
    if (low >= 256) {
        low -= 256;
        high += 1;
    }
    if (high >= 256) high -= 256;
    reg.VH = static_cast<uint8_t>(low);
    reg.VL = static_cast<uint8_t>(high);
}

namespace {
// What Calc_CRC makes of each byte folded into a cleared register, for a whole frame in one lookup
// per byte: the same sum, some twenty times cheaper than eight shifts a byte.
struct Crc_Table {
    uint16_t of[256];
    Crc_Table()
    {
        for (int byte = 0; byte < 256; ++byte) {
            Checksum_Register reg;
            reg.VH = reg.VL = 0;
            Calc_CRC(reg, static_cast<uint8_t>(byte));
            of[byte] = static_cast<uint16_t>(reg.VH << 8 | reg.VL);
        }
    }
};
}  // namespace

Checksum_Register Crc_Of(QByteArrayView bytes)
{
    static const Crc_Table table;
    uint16_t crc = 0xFFFF;
    // The low CRC byte mixed with the data byte picks the entry that replaces eight shifts; the
    // old high byte moves down into it.
    for (char c : bytes) crc = static_cast<uint16_t>(crc >> 8 ^ table.of[(crc ^ static_cast<uint8_t>(c)) & 0xFF]);
    Checksum_Register reg;
    reg.VH = static_cast<uint8_t>(crc >> 8);
    reg.VL = static_cast<uint8_t>(crc & 0xFF);
    return reg;
}

QByteArray Block_Checksum_Bytes(QByteArrayView data)
{
    // The register starts at 0xFFFF, which is -1 modulo 65536, so the complement below is the
    // negated sum: the single byte 5 leaves 0x0004 and gives FF FB. Empty data gives 00 00.
    Checksum_Register reg;
    for (char c : data) Calc_Add(reg, static_cast<uint8_t>(c));
    QByteArray out(2, '\0');
    out[0] = static_cast<char>(255 - reg.VL);  // complemented high half
    out[1] = static_cast<char>(255 - reg.VH);  // complemented low half
    return out;
}

std::optional<QByteArray> Encode_Request(int address, int function, qint64 start, qint64 count_or_value)
{
    const auto fits_byte = [](qint64 v) { return v >= 0 && v <= 255; };
    const auto fits_word = [](qint64 v) { return v >= 0 && v <= 65535; };
    // Checked before the casts, which would silently cut 256 down to 0.
    if (!fits_byte(address) || !fits_byte(function) || !fits_word(start) || !fits_word(count_or_value))
        return std::nullopt;
    QByteArray frame(6, '\0');
    frame[0] = static_cast<char>(address);
    frame[1] = static_cast<char>(function);
    frame[2] = static_cast<char>(start / 256);
    frame[3] = static_cast<char>(start % 256);
    frame[4] = static_cast<char>(count_or_value / 256);
    frame[5] = static_cast<char>(count_or_value % 256);
    return With_Crc(frame);
}

QByteArray With_Crc(QByteArray frame)
{
    const Checksum_Register crc = Crc_Of(frame);
    frame.append(static_cast<char>(crc.VL));
    frame.append(static_cast<char>(crc.VH));
    return frame;
}

int Expected_Length(int count) { return count == Config_Block_Count ? Config_Block_Length : count; }

int Expected_Reply_Length(int function, qint64 count)
{
    switch (function) {
    // Rounds up to whole bytes: 10 coils take 2 data bytes, so 7 in all.
    case Function::Read_Coils: return static_cast<int>(5 + (count + 7) / 8);
    case Function::Read_Holding_Registers: return static_cast<int>(5 + 2 * count);
    case Function::Report_Slave_Id: return Module_Info_Reply_Length;
    default: return Write_Echo_Length;
    }
}

bool Has_Valid_Crc(QByteArrayView frame)
{
    const qsizetype n = frame.size();
    if (n < 4) return false;
    const Checksum_Register crc = Crc_Of(frame.first(n - 2));
    return static_cast<uint8_t>(frame[n - 2]) == crc.VL && static_cast<uint8_t>(frame[n - 1]) == crc.VH;
}

bool Accept_Read_Reply(QByteArrayView reply, int count)
{
    const int n = Expected_Length(count);
    // The exact length must hold before the block is cut into 382 and 2 bytes below.
    if (reply.size() != n || n < 3) return false;
    if (count == Config_Block_Count)
        return Block_Checksum_Bytes(reply.first(Config_Data_Length)) == reply.sliced(Config_Data_Length);
    return Has_Valid_Crc(reply);
}

bool Accept_Write_Reply(QByteArrayView reply) { return reply.size() == Write_Echo_Length; }

}  // namespace comlink
