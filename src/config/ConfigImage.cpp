/*
 * Converts the configuration between the controller's bytes and an array of 16-bit words.
 * From_Block checks the checksum and passes the data on to From_Data; Data and Block go the other
 * way, Block adding the checksum again.
 */
#include "config/ConfigImage.h"

#include "link/FrameCodec.h"

namespace config {

std::optional<ConfigImage> ConfigImage::From_Block(QByteArrayView block)
{
    if (!comlink::Accept_Read_Reply(block, comlink::Config_Block_Count)) return std::nullopt;
    return From_Data(block.first(comlink::Config_Data_Length));
}

ConfigImage ConfigImage::From_Data(QByteArrayView data)
{
    ConfigImage image;
    // The bytes 0x01 0x2C make 1 * 256 + 44 = 300. The casts to uint8_t stop bytes above 127 from
    // counting as negative. Short data leaves the remaining words 0.
    for (int k = 0; k < Word_Count && 2 * k + 1 < data.size(); ++k)
        image.words_[k] = static_cast<uint16_t>(static_cast<uint8_t>(data[2 * k]) * 256 + static_cast<uint8_t>(data[2 * k + 1]));
    return image;
}

uint8_t ConfigImage::Byte(int offset) const
{
    // Byte 175 is the low half of word 87. An offset past the last word makes at() throw.
    const uint16_t w = words_.at(offset / 2);
    return static_cast<uint8_t>(offset % 2 == 0 ? w >> 8 : w & 0xFF);
}

QByteArray ConfigImage::Data() const
{
    QByteArray data;
    data.reserve(comlink::Config_Data_Length);
    for (uint16_t w : words_) {
        data.append(static_cast<char>(w >> 8));
        data.append(static_cast<char>(w & 0xFF));
    }
    return data;
}

QByteArray ConfigImage::Block() const
{
    const QByteArray data = Data();
    return data + comlink::Block_Checksum_Bytes(data);
}

}  // namespace config
