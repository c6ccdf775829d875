#pragma once
#include "publish/Mqtt_Url.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QString>

#include <memory>

struct mosquitto;

// One connection to an MQTT broker, kept up by the event loop: libmosquitto's socket is watched
// for reading and (while it has something to send) writing, a one-second timer keeps the session
// alive, and a lost or failed connection is tried again after 1 s, doubling to 30 s. No thread of
// its own, nothing waits. Messages go out with QoS 1, retained. While the broker is away only
// the latest payload per topic is kept, and sent once it is back. The connection's last will says
// "offline" on the availability topic; each connect says "online" there.
namespace publish {

struct Mqtt_Settings {
    Mqtt_Url url;
    QString password;  // with url.user; never shown
    QString ca_file;   // mqtts: the authority to trust; empty: the system's store
    QString client_id;
    QString availability_topic;
    int keepalive_s = 15;
};

class Mqtt_Client : public QObject {
    Q_OBJECT
public:
    explicit Mqtt_Client(Mqtt_Settings settings, QObject* parent = nullptr);
    ~Mqtt_Client() override;

    static constexpr int First_Retry_S = 1;
    static constexpr int Last_Retry_S = 30;
    // Starts connecting; false (with Error()) when the connection could not even be set up (TLS
    // files, out of memory). The outcome comes as Connected, Refused or Unreachable.
    bool Start();
    void Publish(const QString& topic, const QByteArray& payload);
    bool Is_Connected() const { return connected_; }
    // Ends on purpose: what waits is sent (a connection still being made is given up to `wait_ms`
    // to come), then "offline" on the availability topic and a clean goodbye, so that the broker
    // never sends the last will. Finished follows, also when the broker could not be reached.
    void Finish(int wait_ms);
    // Said once per outage by the caller; names the broker, never the password.
    const QString& Error() const { return error_; }
    const Mqtt_Settings& Settings() const { return settings_; }

signals:
    // Also after an outage: what was in flight when the connection broke may be lost, so the caller
    // sends everything again.
    void Connected();
    // The broker turned the login down (bad user name or password, not authorised).
    void Refused(const QString& why);
    // The broker is not reachable or went away; the client goes on trying.
    void Unreachable(const QString& why);
    // After Finish: `delivered` when the last messages and the goodbye went out.
    void Finished(bool delivered);

private:
    static void On_Connect(mosquitto*, void* self, int rc);
    void Took_Connect(int rc);
    void Send(const QString& topic, const QByteArray& payload);
    void Keep(const QString& topic, const QByteArray& payload);  // the latest per topic, until connected
    bool Make_Client();
    void Connect_Now();
    void Watch_Socket();
    int Read_All();
    void Serviced(int rc);  // after libmosquitto read, wrote or kept alive: its result
    void Connection_Failed(const QString& why);
    bool Send_Goodbye();  // true when it all went out
    void Say_Goodbye();
    void End_Finish(bool delivered);

    Mqtt_Settings settings_;
    mosquitto* mosq_ = nullptr;
    bool connected_ = false;
    std::unique_ptr<QSocketNotifier> read_, write_;
    QTimer alive_;  // keep-alive and resends, once a second while a socket is up
    QTimer retry_;  // the next connection attempt
    QTimer finish_deadline_;  // after Finish: how long a connection still being made may take
    bool finishing_ = false;
    bool finished_ = false;
    int retry_s_ = First_Retry_S;
    QString error_;
    QHash<QString, QByteArray> waiting_;  // the latest payload per topic while the broker is away
    QStringList waiting_order_;           // in the order their topics first came
};

}  // namespace publish
