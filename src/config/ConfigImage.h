#pragma once
#include "config/Config_Layout.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstdint>
#include <optional>

namespace config {

// The controller's configuration: 191 words, high byte first, as one typed block.
class ConfigImage {
public:
    ConfigImage() { words_.fill(0); }

    // The 384-byte block as read from the controller; empty when its checksum is wrong.
    static std::optional<ConfigImage> From_Block(QByteArrayView block);
    // The 382 data bytes without checksum (as a file holds them).
    static ConfigImage From_Data(QByteArrayView data);

    uint16_t Word(int k) const { return words_.at(k); }
    void Set_Word(int k, uint16_t value) { words_.at(k) = value; }
    uint8_t Byte(int offset) const;

    // Byte 175 equal to 1 selects the auto-start model; anything else is the AMF model.
    bool Is_Auto_Start() const { return Byte(Byte::Module_Type) == 1; }

    QByteArray Data() const;   // 382 bytes
    QByteArray Block() const;  // 384 bytes with the additive checksum

    bool operator==(const ConfigImage&) const = default;

private:
    std::array<uint16_t, Word_Count> words_;
};

}  // namespace config
