// Reply acceptance and the measurement decoders, on any bytes a line can bring.
// First byte: which read the reply answers and how the readings are shown; the rest: the reply.
#include "Fuzz_Check.h"
#include "config/ConfigImage.h"
#include "link/FrameCodec.h"
#include "link/Conversation.h"
#include "monitor/Measurements.h"
#include "monitor/Poll_Requests.h"

#include <cmath>

namespace {
constexpr int Block = comlink::Config_Block_Count;

void Check_Acceptance(QByteArrayView reply, int ComCount)
{
    const bool accepted = comlink::Accept_Read_Reply(reply, ComCount);
    if (accepted) FUZZ_CHECK(reply.size() == comlink::Expected_Length(ComCount));
    if (ComCount == Block) {
        // The block's checksum and the image agree, and the image writes the same block back.
        const std::optional<config::ConfigImage> image = config::ConfigImage::From_Block(reply);
        FUZZ_CHECK(accepted == (reply.size() == comlink::Config_Block_Length && image.has_value()));
        if (image) FUZZ_CHECK(image->Block() == reply);
        return;
    }
    // A reply of the right length is accepted exactly when its CRC is its own; the CRC made for any
    // bytes is accepted.
    if (reply.size() >= 2) {
        const QByteArray payload = reply.first(reply.size() - 2).toByteArray();
        const bool own_crc = comlink::With_Crc(payload) == reply;
        FUZZ_CHECK(accepted == (own_crc && reply.size() == comlink::Expected_Length(ComCount)));
        if (payload.size() + 2 == comlink::Expected_Length(ComCount))
            FUZZ_CHECK(comlink::Accept_Read_Reply(comlink::With_Crc(payload), ComCount));
    }
}

void Check_Exception(QByteArrayView reply, int function)
{
    const int code = comlink::Exception_Code(reply, function);
    if (code == 0) return;
    FUZZ_CHECK(reply.size() == 5);
    FUZZ_CHECK(static_cast<uint8_t>(reply[1]) == (function | 0x80));
    FUZZ_CHECK(static_cast<uint8_t>(reply[2]) == code);
}

void Check_Readings(QByteArrayView reply, bool auto_start, const monitor::Display_Options& options)
{
    for (const monitor::Reading& reading : monitor::Decode_Readings(reply, auto_start, options)) {
        FUZZ_CHECK(!reading.key.isEmpty());
        // A value is a finite number and comes only with a reading that can be trusted.
        if (reading.value) FUZZ_CHECK(std::isfinite(*reading.value));
        // (The clock's value is its date and time, among the counters.)
        if (reading.validity == monitor::Validity::Ok && reading.key != QLatin1String("controller_clock"))
            FUZZ_CHECK(reading.value.has_value());
        if (reading.validity == monitor::Validity::Absent || reading.validity == monitor::Validity::Sensor_Fault)
            FUZZ_CHECK(!reading.value.has_value());
    }
    const monitor::Counter_Readings counters = monitor::Decode_Counters(reply, auto_start);
    if (counters.run_time_minutes) FUZZ_CHECK(*counters.run_time_minutes >= 0);
    if (counters.energy_kwh) FUZZ_CHECK(*counters.energy_kwh >= 0);
    if (counters.clock) FUZZ_CHECK(counters.clock->date.isValid() && counters.clock->time.isValid());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t choice = data[0];
    const QByteArrayView reply(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const bool auto_start = choice & 1;
    const monitor::Read_Request measurement = monitor::Measurement_Request(auto_start);
    const monitor::Read_Request status = monitor::Status_Request(auto_start);
    const int ComCounts[] = {comlink::Expected_Reply_Length(measurement.function, measurement.count),
                             comlink::Expected_Reply_Length(status.function, status.count), Block, 5};
    Check_Acceptance(reply, ComCounts[(choice >> 1) & 3]);
    Check_Exception(reply, (choice >> 3) & 1 ? comlink::Function::Read_Coils : comlink::Function::Read_Holding_Registers);
    monitor::Display_Options options;
    options.temperature_unit = (choice >> 4) & 1;
    options.pressure_unit = (choice >> 5) & 3;
    options.mains_line_to_neutral = choice & 0x80;
    options.BA1_Type = options.BA2_Type = options.BA3_Type = (choice >> 2) % 6;
    Check_Readings(reply, auto_start, options);
    return 0;
}
