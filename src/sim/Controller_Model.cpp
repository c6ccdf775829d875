/*
 * Answers 8-byte Modbus requests from an in-memory model of an engine-driven generator controller.
 * Handle checks length, CRC and address; reads then build a reply from the present state, while
 * register writes and coil commands change that state. Simulated time moves only in Advance, which
 * ends cranking and cooling and feeds the clock, temperature, run time and energy. Measurements
 * and coils are worked out afresh on each read from the engine phase and a few flags, so only the
 * configuration image is stored as registers.
 */
#include "sim/Controller_Model.h"

#include "config/Factory_Config.h"
#include "link/FrameCodec.h"
#include "sim/Bcd.h"

#include <QDateTime>

#include <cmath>

namespace sim {

namespace {
constexpr int Crank_Ms = 2000;
constexpr int Cooling_Ms = 3000;
constexpr int Config_Block_Start = config::First_Register;
constexpr uint16_t Operate = 0xFF00;

// High byte first. The casts through uint8_t keep a byte such as 0xFF from counting as -1. The
// caller makes sure that index + 1 lies inside the frame.
uint16_t Word_At(const QByteArray& frame, int index)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(frame[index]) * 256 + static_cast<uint8_t>(frame[index + 1]));
}

void Append_Word(QByteArray& bytes, uint16_t w)
{
    bytes.append(static_cast<char>(w >> 8));
    bytes.append(static_cast<char>(w & 0xFF));
}

// The coils of the remote commands, per model.
struct Command_Coils {
    int start, stop, emergency, reset, test_on_load, inhibit, automatic, manual;
};
// Coil 4 is no command here: operating it is echoed like the others but changes nothing.
constexpr Command_Coils Amf_Commands{0, 1, 2, 3, 5, 6, 7, 8};
constexpr Command_Coils Asm_Commands{0, 1, 2, 3, 4, 5, 6, 7};
}  // namespace

Controller_Model::Controller_Model(Model model, int address, uint32_t seed)
    : model_(model), address_(address), random_(seed), image_(config::Factory_Image(model == Model::Auto_Start))
{
    // Puts the address that Handle compares into the image too, so a read of the configuration
    // block shows the same one.
    image_.Set_Word(config::Word::Module_Address, static_cast<uint16_t>(address));
    if (Is_Amf())
        Set_Identity(QByteArray::fromHex("1005"), QByteArray::fromHex("20080525"));
    else
        Set_Identity(QByteArray::fromHex("0135"), QByteArray::fromHex("20081225"));
    const QDateTime now = QDateTime::currentDateTime();
    // Same order as clock_, whose neighbours are written and read as pairs: second with minute,
    // hour with day, month with year.
    const int fields[6] = {now.time().second(), now.time().minute(), now.time().hour(),
                           now.date().day(),    now.date().month(),  now.date().year() - 2000};
    std::copy(std::begin(fields), std::end(fields), clock_);
}

void Controller_Model::Set_Identity(const QByteArray& version_bytes, const QByteArray& date_bytes)
{
    version_bytes_ = version_bytes;
    date_bytes_ = date_bytes;
}

std::optional<QByteArray> Controller_Model::Handle(const QByteArray& frame)
{
    if (frame.size() != comlink::Request_Length) return std::nullopt;
    const comlink::Checksum_Register crc = comlink::Crc_Of(QByteArrayView(frame).first(6));
    if (static_cast<uint8_t>(frame[6]) != crc.VL || static_cast<uint8_t>(frame[7]) != crc.VH) return std::nullopt;

    const int address = static_cast<uint8_t>(frame[0]);
    const int function = static_cast<uint8_t>(frame[1]);
    const int start = Word_At(frame, 2);
    const int value = Word_At(frame, 4);
    // A model whose own address is not 0 takes address 0 for function 6 alone; reads and coil
    // commands sent there get no answer.
    const bool broadcast_write = address == 0 && function == 6;
    if (address != address_ && !broadcast_write) return std::nullopt;

    switch (function) {
    case 1:
        // Both words are at most 65535, so the sum cannot overflow an int. Start 8 with 64 coils
        // just fits; 65 gives exception 2.
        if (value < 1 || start + value > 72) return Exception_Reply(function, 2);
        return Coil_Reply(start, value);
    case 3:
        // The configuration block comes back raw: 382 data bytes and the additive checksum.
        if (start == Config_Block_Start && (value == 384 || value == 0)) return image_.Block();
        // Register_Count must equal the length of the vector from Measurement_Registers, because
        // Register_Reply indexes it unchecked. Adding a measurement means changing both.
        if (value < 1 || start + value > Register_Count()) return Exception_Reply(function, 2);
        return Register_Reply(start, value);
    case 5:
        if (value != Operate && value != 0) return Exception_Reply(function, 3);
        Command(start, value == Operate);
        return frame;
    case 6:
        if (!Write_Register(start, static_cast<uint16_t>(value))) return Exception_Reply(function, 2);
        // The echo is the request itself, so the reply to a change of module address still carries
        // the address it was sent to.
        return frame;
    case 17:
        return Identity_Reply();
    default:
        return Exception_Reply(function, 1);
    }
}

// The high bit of the function code marks an exception: a refused function 3 comes back as 0x83,
// followed by the code.
QByteArray Controller_Model::Exception_Reply(int function, int code) const
{
    QByteArray reply;
    reply.append(static_cast<char>(address_));
    reply.append(static_cast<char>(function | 0x80));
    reply.append(static_cast<char>(code));
    return comlink::With_Crc(reply);
}

QByteArray Controller_Model::Register_Reply(int start, int count) const
{
    // One snapshot serves the whole reply. A second call would draw new jitter, and values that
    // belong together would no longer match.
    const std::vector<uint16_t> registers = Measurement_Registers();
    QByteArray reply;
    reply.append(static_cast<char>(address_));
    reply.append(char(3));
    reply.append(static_cast<char>(2 * count));
    for (int r = start; r < start + count; ++r) Append_Word(reply, registers[r]);
    return comlink::With_Crc(reply);
}

QByteArray Controller_Model::Coil_Reply(int start, int count) const
{
    const std::array<bool, 72> coils = Coils();
    // Rounds up, so 9 coils need 2 bytes.
    const int byte_count = (count + 7) / 8;
    QByteArray reply;
    reply.append(static_cast<char>(address_));
    reply.append(char(1));
    reply.append(static_cast<char>(byte_count));
    // Whole bytes are reported: the AMF model's coil 68 rides in bit 4 of the ninth byte of a
    // 68-coil read.
    for (int b = 0; b < byte_count; ++b) {
        uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
            // Spare bits of the last byte carry the coils that follow, not zeros: start 8 with
            // count 3 reports coils 8 to 15. Past coil 71 the bits stay 0.
            const int n = start + 8 * b + bit;
            if (n < 72 && coils[n]) byte |= static_cast<uint8_t>(1 << bit);
        }
        reply.append(static_cast<char>(byte));
    }
    return comlink::With_Crc(reply);
}

QByteArray Controller_Model::Identity_Reply() const
{
    // Three header bytes and 16 data bytes, as the count in reply[2] says. Positions not filled
    // below stay zero.
    QByteArray reply(19, '\0');
    reply[0] = static_cast<char>(address_);
    reply[1] = char(17);
    reply[2] = char(16);
    reply[3] = static_cast<char>(Is_Amf() ? 0x52 : 0x31);  // model number, packed
    reply[4] = char(0xFF);                                 // run indicator
    // Set_Identity accepts arrays of any length: missing bytes read as 0 and extra ones are
    // ignored.
    const auto at = [](const QByteArray& bytes, int i) { return i < bytes.size() ? bytes[i] : char(0); };
    reply[5] = at(version_bytes_, 0);
    reply[6] = at(version_bytes_, 1);
    for (int i = 0; i < 4; ++i) reply[11 + i] = at(date_bytes_, i);
    return comlink::With_Crc(reply);
}

// Write numbers do not match read numbers: writing 0 sets second and minute, while reading 0 gives
// a voltage. Numbers 0 to 6 set the clock and counters, and others are looked up in the
// configuration block. Returning false makes Handle answer with exception 2.
bool Controller_Model::Write_Register(int reg, uint16_t value)
{
    const int hi = From_Bcd(value >> 8);
    const int lo = From_Bcd(value & 0xFF);
    switch (reg) {
    case 0: clock_[0] = hi; clock_[1] = lo; return true;
    case 1: clock_[2] = hi; clock_[3] = lo; return true;
    case 2: clock_[4] = hi; clock_[5] = lo; return true;
    // Replaces the digits above the lower four: 12345 kWh with 0x0007 written becomes 72345.
    case 3: energy_kwh_ = From_Bcd(value) * 10000.0 + std::fmod(energy_kwh_, 10000.0); return true;
    // Replaces the lower four digits and drops the fraction: 12345.6 kWh with 0x0099 written
    // becomes 10099.
    case 4: energy_kwh_ = std::floor(energy_kwh_ / 10000.0) * 10000.0 + From_Bcd(value); return true;
    // Sets the hundreds of hours and keeps the rest: 1234 h with 0x0056 written becomes 5634 h,
    // minutes and seconds unchanged.
    case 5: run_seconds_ = (From_Bcd(value) * 100LL + (run_seconds_ / 3600) % 100) * 3600 + run_seconds_ % 3600; return true;
    // Sets hours below 100 and minutes, and clears the seconds: 1234 h with 0x5607 written becomes
    // 1256 h 7 min.
    case 6: run_seconds_ = ((run_seconds_ / 3600 / 100) * 100 + hi) * 3600 + lo * 60; return true;
    default: break;
    }
    const int word = reg - config::First_Register;
    if (word < 0 || word >= config::Word_Count) return false;
    image_.Set_Word(word, value);
    // A new module address takes effect at once, as on the real controller.
    if (word == config::Word::Module_Address && config::Is_Module_Address(value)) address_ = value;
    return true;
}

void Controller_Model::Command(int coil, bool operate)
{
    const Command_Coils c = Is_Amf() ? Amf_Commands : Asm_Commands;
    // The inhibit coil acts as a switch, so it is handled before the test that ignores a release.
    // The other commands act on operate only.
    if (coil == c.inhibit) {
        inhibit_load_ = operate;
        return;
    }
    if (!operate) return;
    // Starts from standstill only. During cooling or a latched emergency stop the request sets its
    // flags, but the engine does not crank.
    const auto start_engine = [this] {
        if (engine_ == Engine::Stopped && !emergency_pc_) {
            engine_ = Engine::Cranking;
            phase_ms_ = 0;
        }
    };
    if (coil == c.start) {
        remote_start_ = true;
        start_engine();
    } else if (coil == c.stop) {
        remote_start_ = false;
        on_load_ = false;
        if (engine_ == Engine::Running) {
            engine_ = Engine::Cooling;
            phase_ms_ = 0;
        } else {
            // A stop while cranking, or a second one while cooling, halts the engine without a
            // further cooling phase.
            engine_ = Engine::Stopped;
        }
    } else if (coil == c.emergency) {
        emergency_pc_ = true;
        remote_start_ = on_load_ = false;
        engine_ = Engine::Stopped;
    } else if (coil == c.reset) {
        // Only lifts the latch; the engine stays stopped until another start command.
        emergency_pc_ = false;
    } else if (coil == c.test_on_load) {
        // Only the AMF model looks at this flag when closing the generator; the other takes load
        // whenever it runs and nothing blocks it.
        on_load_ = true;
        remote_start_ = true;
        start_engine();
    } else if (coil == c.automatic) {
        // The mode is only reported through the coils; it does not start or stop the engine.
        auto_mode_ = true;
    } else if (coil == c.manual) {
        auto_mode_ = false;
    }
}

void Controller_Model::Advance(int ms)
{
    phase_ms_ += ms;
    // One call makes at most one phase change and drops the surplus: 5000 ms while cranking gives
    // a running engine with phase_ms_ at 0.
    if (engine_ == Engine::Cranking && phase_ms_ >= Crank_Ms) {
        engine_ = Engine::Running;
        phase_ms_ = 0;
    } else if (engine_ == Engine::Cooling && phase_ms_ >= Cooling_Ms) {
        engine_ = Engine::Stopped;
        phase_ms_ = 0;
    }
    const double target = engine_ == Engine::Running || engine_ == Engine::Cooling ? 82.0 : 25.0;
    // Moves a share of the remaining distance, capped at 1 so that a long step cannot overshoot.
    // From 25 degrees, 6000 ms of running gives 25 + 57 * 0.1 = 30.7.
    temperature_ += (target - temperature_) * std::min(1.0, ms / 60000.0);
    clock_ms_ += ms;
    const int seconds = clock_ms_ / 1000;
    // Keeps the remainder, so short steps lose no time: 950 ms plus 100 ms gives one second and
    // leaves 50 ms.
    clock_ms_ %= 1000;
    if (seconds > 0) {
        const QDateTime now(QDate(2000 + clock_[5], clock_[4], clock_[3]), QTime(clock_[2], clock_[1], clock_[0]));
        // Written clock fields are not range-checked. With an impossible date such as month 13 the
        // clock stands still until valid fields are written, while the counters below go on.
        if (now.isValid()) {
            const QDateTime later = now.addSecs(seconds);
            const int fields[6] = {later.time().second(), later.time().minute(), later.time().hour(),
                                   later.date().day(),    later.date().month(),  later.date().year() - 2000};
            std::copy(std::begin(fields), std::end(fields), clock_);
        }
        if (engine_ == Engine::Running || engine_ == Engine::Cooling) run_seconds_ += seconds;
        // A constant 70 kW load, close to the kW register at its central current: 36 seconds add
        // 0.7 kWh.
        if (Generator_Closed()) energy_kwh_ += 70.0 * seconds / 3600.0;
    }
}

bool Controller_Model::Generator_Closed() const
{
    if (engine_ != Engine::Running || inhibit_load_ || emergency_pc_) return false;
    return Is_Amf() ? on_load_ : true;
}

// The AMF model is on the mains whenever the generator is not closed, even under inhibit or
// emergency stop, so exactly one of the two feeds the load.
bool Controller_Model::Mains_Closed() const { return Is_Amf() && !Generator_Closed(); }

uint16_t Controller_Model::Jitter(int centre, int spread) const
{
    // The upper bound of bounded() is exclusive, hence the + 1: centre 231 with spread 1 gives 230
    // to 232.
    return static_cast<uint16_t>(centre + random_.bounded(-spread, spread + 1));
}

// Position in the vector is the register number, so the order of the pushes is the protocol. The
// AMF model has three mains voltages in front and a mains frequency further on, which shift what
// follows.
std::vector<uint16_t> Controller_Model::Measurement_Registers() const
{
    const bool running = engine_ == Engine::Running || engine_ == Engine::Cooling;
    const bool cranking = engine_ == Engine::Cranking;
    const bool loaded = Generator_Closed() || Mains_Closed();
    const uint16_t gen_v = running ? Jitter(231, 1) : 0;
    const uint16_t current = loaded ? Jitter(120, 3) : 0;

    std::vector<uint16_t> mains;
    if (Is_Amf()) mains = {Jitter(230, 2), Jitter(230, 2), Jitter(229, 2)};
    std::vector<uint16_t> r = mains;
    r.insert(r.end(), {gen_v, gen_v, gen_v, current, current, current});
    // At 120 A this is 3 * 230 * 120 * 0.85 / 1000 = 70.38, cut to 70.
    r.push_back(loaded ? static_cast<uint16_t>(3 * 230 * current * 0.85 / 1000) : 0);   // kW
    r.push_back(running ? Jitter(276, 1) : cranking ? Jitter(210, 5) : Jitter(245, 1));  // battery, 0.1 V
    r.push_back(static_cast<uint16_t>(std::lround(temperature_)));                      // degrees C
    r.push_back(running ? Jitter(350, 5) : 0);                                          // kPa
    r.push_back(75);                                                                    // sensor 1
    r.push_back(300);                                                                   // sensor 2
    if (Is_Amf()) r.push_back(Jitter(500, 1));                                          // mains 0.1 Hz
    r.push_back(running ? Jitter(500, 1) : 0);                                          // generator 0.1 Hz
    r.push_back(running ? Jitter(1500, 3) : cranking ? Jitter(250, 20) : 0);            // rpm
    const qint64 hours = run_seconds_ / 3600;
    const int minutes = static_cast<int>((run_seconds_ / 60) % 60);
    r.push_back(To_Bcd(static_cast<int>((hours / 100) % 10000)));
    // Together with the register before it: 1234 h 7 min reads as 0x0012 and 0x3407.
    r.push_back(static_cast<uint16_t>(To_Bcd(static_cast<int>(hours % 100)) << 8 | To_Bcd(minutes)));
    r.push_back(running ? Jitter(276, 1) : 0);  // sensor 3, charger D+ in 0.1 V
    const auto kwh = static_cast<qint64>(energy_kwh_);
    r.push_back(To_Bcd(static_cast<int>((kwh / 10000) % 10000)));
    r.push_back(To_Bcd(static_cast<int>(kwh % 10000)));
    // In thousandths, to agree with the 0.85 in the kW figure.
    r.push_back(loaded ? 850 : 0);                                                      // power factor
    r.push_back(loaded ? static_cast<uint16_t>(3 * 230 * current / 1000) : 0);          // kVA
    const auto pair = [&](int hi, int lo) { return static_cast<uint16_t>(To_Bcd(hi) << 8 | To_Bcd(lo)); };
    r.push_back(pair(clock_[0], clock_[1]));
    r.push_back(pair(clock_[2], clock_[3]));
    r.push_back(pair(clock_[4], clock_[5]));
    return r;
}

std::array<bool, 72> Controller_Model::Coils() const
{
    // Starts all false, so a coil not set below reads as 0. From coil 21 on the numbering depends
    // on the model.
    std::array<bool, 72> c{};
    const bool running = engine_ == Engine::Running || engine_ == Engine::Cooling;
    const bool cranking = engine_ == Engine::Cranking;
    c[0] = emergency_pc_;
    c[10] = emergency_pc_;
    c[15] = running;
    c[18] = auto_mode_;
    c[19] = remote_start_ && (running || cranking);
    // A stop clears remote_start_ while the engine still cools, so outside automatic mode this
    // coil comes on during cooling.
    c[20] = !auto_mode_ && !remote_start_ && (running || cranking);
    if (Is_Amf()) {
        c[21] = true;  // mains available
        c[22] = running;
        c[38] = Mains_Closed();
        c[39] = Generator_Closed();
        c[41] = engine_ == Engine::Stopped;
        c[46] = Mains_Closed();
        c[50] = running || cranking;
        c[51] = cranking;
        c[53] = Generator_Closed();
        c[54] = Mains_Closed();
        c[59] = emergency_pc_;
        c[60] = inhibit_load_;
    } else {
        c[21] = running;
        c[31] = Generator_Closed();
        c[32] = engine_ == Engine::Stopped;
        c[40] = running || cranking;
        c[41] = cranking;
        c[43] = Generator_Closed();
        c[48] = emergency_pc_;
        c[49] = inhibit_load_;
    }
    return c;
}

}  // namespace sim
