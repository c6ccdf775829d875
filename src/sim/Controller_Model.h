#pragma once
#include "config/ConfigImage.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <array>
#include <optional>
#include <vector>

// A controller of either model, answering the requests the tool sends. It runs an engine that
// starts, warms up, takes load and stops; its clock, run-hour and energy counters run.
namespace sim {

enum class Model { Auto_Start, Amf };

class Controller_Model {
public:
    Controller_Model(Model model, int address, uint32_t seed = 1);

    // One 8-byte request frame; the reply, or nothing when the controller stays silent
    // (bad CRC, another address).
    std::optional<QByteArray> Handle(const QByteArray& frame);

    // Lets simulated time pass.
    void Advance(int ms);

    Model Kind() const { return model_; }
    int Address() const { return address_; }
    const config::ConfigImage& Image() const { return image_; }
    void Set_Image(const config::ConfigImage& image) { image_ = image; }
    void Set_Identity(const QByteArray& version_bytes, const QByteArray& date_bytes);

    bool Coil(int n) const { return Coils().at(n); }
    std::vector<uint16_t> Measurement_Registers() const;
    bool Engine_Running() const { return engine_ == Engine::Running; }

private:
    enum class Engine { Stopped, Cranking, Running, Cooling };

    bool Is_Amf() const { return model_ == Model::Amf; }
    int Register_Count() const { return Is_Amf() ? 28 : 24; }
    std::array<bool, 72> Coils() const;
    QByteArray Register_Reply(int start, int count) const;
    QByteArray Coil_Reply(int start, int count) const;
    QByteArray Identity_Reply() const;
    QByteArray Exception_Reply(int function, int code) const;
    bool Write_Register(int reg, uint16_t value);
    void Command(int coil, bool operate);
    bool Generator_Closed() const;
    bool Mains_Closed() const;
    uint16_t Jitter(int centre, int spread) const;

    Model model_;
    int address_;
    mutable QRandomGenerator random_;
    config::ConfigImage image_;
    QByteArray version_bytes_;
    QByteArray date_bytes_;

    Engine engine_ = Engine::Stopped;
    int phase_ms_ = 0;  // time in the current engine phase
    bool auto_mode_ = false;
    bool remote_start_ = false;
    bool on_load_ = false;
    bool inhibit_load_ = false;
    bool emergency_pc_ = false;
    double temperature_ = 25.0;
    // Counters: clock as BCD-able fields, run time, energy.
    int clock_[6] = {0, 0, 0, 1, 1, 25};  // second, minute, hour, day, month, year - 2000
    int clock_ms_ = 0;
    qint64 run_seconds_ = 0;
    double energy_kwh_ = 0;
};

}  // namespace sim
