#pragma once
#include "main/Kpl_Commands.h"

#include "monitor/Live_Report.h"
#include "monitor/Live_State.h"
#include "publish/Mqtt_Client.h"
#include "publish/Mqtt_Topics.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

// kpl monitor --mqtt: every controller's ticks published to the site's broker (read-only: nothing
// is subscribed to, so nothing from the broker ever reaches a controller).
namespace kpl {

struct Mqtt_Options {
    QString url;  // empty: no export
    QString site;
    QString password_file;
    QString ca_file;
    bool discovery = false;
};

// Takes --mqtt, --site, --mqtt-password-file, --mqtt-ca and --mqtt-discovery at args[*i]; false
// when args[*i] is none of them. `*status` is set on a usage error.
bool Take_Mqtt_Option(const QStringList& args, int* i, Mqtt_Options& o, int* status);

class Mqtt_Export {
public:
    // Checks the address and reads the password; a status other than Exit_Ok has been said.
    static int Prepare(const Mqtt_Options& o, std::unique_ptr<Mqtt_Export>& out);

    // How many controllers are polled on `port`: with several, each has its own connection and
    // client id (one last will per controller).
    void Set_Controllers_On(const QString& port, int count) { per_port_[port] = count; }
    // One controller's tick: `json` is its `kpl monitor --json` line.
    void Publish_Tick(const monitor::Live_State& state, const monitor::Live_Report& report, const QString& json,
                      int address, const QString& port);
    // A counted run ends: every controller's last tick is delivered and "offline" said on purpose
    // (a broker that does not come within Finish_Wait_Ms is said), then `done`.
    static constexpr int Finish_Wait_Ms = 5000;
    void Finish(std::function<void()> done);

private:
    struct Controller {
        std::unique_ptr<publish::Mqtt_Client> client;
        std::unique_ptr<publish::Controller_Topics> topics;
        std::vector<publish::Mqtt_Message> discovery;  // sent again on every connect
        bool ever_connected = false;
    };
    Controller& Controller_For(int address, const QString& port);
    void Said_Down(const QString& why);

    publish::Mqtt_Url url_;
    QString site_, password_, ca_file_;
    bool discovery_ = false;
    std::map<QString, int> per_port_;
    std::map<std::pair<QString, int>, Controller> controllers_;
    bool said_down_ = false;
    bool refused_ = false;
    bool said_undelivered_ = false;
};

}  // namespace kpl
