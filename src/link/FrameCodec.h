#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>

// Request frames, the Modbus CRC-16 and the additive block checksum, worked through the
// two-byte register VH:VL the way the controller's firmware documents them.
namespace comlink {

struct Checksum_Register {
    uint8_t VH = 255;
    uint8_t VL = 255;
    void Reset() { VH = VL = 255; }
};

// Shifts the 16-bit value VH:VL right by one bit.
void ShiftR(uint8_t& VH, uint8_t& VL);

// Folds one byte into the CRC register (VH high half, VL low half).
void Calc_CRC(Checksum_Register& reg, uint8_t byte);

// Folds one byte into the additive sum (VH collects the low half, VL the high half).
void Calc_Add(Checksum_Register& reg, uint8_t byte);

// CRC-16 over the bytes, as the register leaves it: low byte VL, high byte VH.
Checksum_Register Crc_Of(QByteArrayView bytes);

// The two checksum bytes (high, low) that close a configuration block of 382 data bytes.
QByteArray Block_Checksum_Bytes(QByteArrayView data);

// The Modbus function codes the controller speaks.
namespace Function {
constexpr int Read_Coils = 1;
constexpr int Read_Holding_Registers = 3;
constexpr int Write_Single_Coil = 5;
constexpr int Write_Single_Register = 6;
constexpr int Report_Slave_Id = 17;
}  // namespace Function

// A single-coil write's values.
constexpr int Coil_On = 0xFF00;
constexpr int Coil_Off = 0;

// Register writes of the configuration and the counters go to this address, which every module
// on the line takes.
constexpr int Broadcast_Address = 0;

// One byte's time on the line: 9600 baud, a start bit, 8 data bits and 2 stop bits.
constexpr double Byte_Time_Ms = 11.0 * 1000.0 / 9600.0;

// The count (ComCount) that asks for the configuration block.
constexpr int Config_Block_Count = 255;
constexpr int Config_Block_Length = 384;
constexpr int Config_Data_Length = 382;
constexpr int Request_Length = 8;
constexpr int Write_Echo_Length = 8;

// The 8-byte request; empty when a field does not fit its bytes (address and function 0-255,
// start and count or value 0-65535), so the frame is never sent.
std::optional<QByteArray> Encode_Request(int address, int function, qint64 start, qint64 count_or_value);

// Expected reply length for a read: 384 for the configuration block (count 255), else the count.
int Expected_Length(int count);

// The controller's module information (function 17) is always this long.
constexpr int Module_Info_Reply_Length = 21;
// An exception reply: address, function | 0x80, code and the CRC.
constexpr int Exception_Reply_Length = 5;

// The length of the reply a request expects: a coil read 5 bytes and one per 8 coils, a register
// read 5 bytes and two per register, the module information its fixed length, a write its echo.
// The raw configuration block is the one reply whose length is not derived from its request.
int Expected_Reply_Length(int function, qint64 count);

// Whether the bytes are one whole frame with a valid CRC (at least address, function and the CRC).
bool Has_Valid_Crc(QByteArrayView frame);

// Acceptance of a read reply: exact length, then the CRC or for the block the additive checksum.
bool Accept_Read_Reply(QByteArrayView reply, int count);

// A write is answered by an 8-byte echo whose content is not compared.
bool Accept_Write_Reply(QByteArrayView reply);

// Appends the CRC (low byte first) to a frame or reply.
QByteArray With_Crc(QByteArray frame);

}  // namespace comlink
