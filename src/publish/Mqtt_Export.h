#pragma once
#include "monitor/Live_Report.h"
#include "monitor/Live_State.h"
#include "publish/Mqtt_Client.h"
#include "publish/Mqtt_Topics.h"
#include "publish/Mqtt_Url.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

// Every polled controller's ticks published to the site's broker (read-only: nothing is subscribed
// to, so nothing from the broker ever reaches a controller). What goes wrong is told by signal; the
// program says it in its own way.
namespace publish {

struct Export_Settings {
    Mqtt_Url url;
    QString site;  // a topic level already
    QString password, ca_file;
    bool discovery = false;  // Home Assistant discovery messages
};

class Mqtt_Export : public QObject {
    Q_OBJECT
public:
    explicit Mqtt_Export(Export_Settings settings, QObject* parent = nullptr);

    // How many controllers are polled on `port`: with several, each has its own connection and
    // client id (one last will per controller).
    void Set_Controllers_On(const QString& port, int count) { per_port_[port] = count; }
    // One controller's tick: `json` is its `kpl monitor --json` line.
    void Publish_Tick(const monitor::Live_State& state, const monitor::Live_Report& report, const QByteArray& json,
                      int address, const QString& port);
    // Every controller's last tick is delivered and "offline" said on purpose (a broker that does
    // not come within Finish_Wait_Ms gives Undelivered), then `done`.
    static constexpr int Finish_Wait_Ms = 5000;
    void Finish(std::function<void()> done);
    QString Broker() const { return settings_.url.Display(); }

signals:
    // The broker cannot be reached (once, until it is back); polling goes on, and the latest state
    // is sent once it is back.
    void Broker_Down(const QString& why);
    void Broker_Back();
    // The broker turned the login down at the start, or a client could not start: it would never
    // get better by itself.
    void Failed(const QString& why);
    // The last state could not be delivered when the run ended (once).
    void Undelivered();

private:
    struct Controller {
        std::unique_ptr<Mqtt_Client> client;
        std::unique_ptr<Controller_Topics> topics;
        std::vector<Mqtt_Message> discovery;  // sent again on every connect
        bool ever_connected = false;
    };
    Controller& Controller_For(int address, const QString& port);
    void Down(const QString& why);

    Export_Settings settings_;
    std::map<QString, int> per_port_;
    std::map<std::pair<QString, int>, Controller> controllers_;
    bool said_down_ = false;
    bool failed_ = false;
    bool said_undelivered_ = false;
};

}  // namespace publish
