#include "publish/Mqtt_Client.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <mosquitto.h>

namespace publish {

namespace {
constexpr int Qos = 1;

// What a libmosquitto call that failed says, with the system's reason for a failed system call.
QString Failure_Text(int rc)
{
    return rc == MOSQ_ERR_ERRNO ? QString::fromLocal8Bit(strerror(errno)) : QString::fromUtf8(mosquitto_strerror(rc));
}

void Init_Library()
{
    static const int once = mosquitto_lib_init();
    Q_UNUSED(once);
}
}  // namespace

Mqtt_Client::Mqtt_Client(Mqtt_Settings settings, QObject* parent) : QObject(parent), settings_(std::move(settings))
{
    alive_.setInterval(1000);
    alive_.callOnTimeout(this, [this] {
        // While connected, what the broker sends (the acknowledgements, the keep-alive's answer) is
        // taken here once a second, all at once, rather than waking up for each message.
        if (connected_) Serviced(Read_All());
        if (read_) Serviced(mosquitto_loop_misc(mosq_));
    });
    retry_.setSingleShot(true);
    retry_.callOnTimeout(this, &Mqtt_Client::Connect_Now);
    finish_deadline_.setSingleShot(true);
    finish_deadline_.callOnTimeout(this, [this] { End_Finish(false); });
}

void Mqtt_Client::Finish(int wait_ms)
{
    if (finishing_) return;
    finishing_ = true;
    retry_.stop();
    if (connected_) return Say_Goodbye();
    if (!read_) return End_Finish(false);  // no connection under way: nothing will come
    finish_deadline_.start(wait_ms);
}

bool Mqtt_Client::Send_Goodbye()
{
    // A stop on purpose sends no last will: say "offline" ourselves, before the goodbye.
    Send(settings_.availability_topic, QByteArrayLiteral("offline"));
    mosquitto_disconnect(mosq_);
    for (int i = 0; i < 8 && mosquitto_want_write(mosq_); ++i)
        if (mosquitto_loop_write(mosq_, 1) != MOSQ_ERR_SUCCESS) break;
    return !mosquitto_want_write(mosq_);
}

void Mqtt_Client::Say_Goodbye()
{
    if (!connected_) return End_Finish(false);  // the connection broke meanwhile
    const bool delivered = Send_Goodbye();
    read_.reset();
    write_.reset();
    alive_.stop();
    connected_ = false;
    End_Finish(delivered);
}

void Mqtt_Client::End_Finish(bool delivered)
{
    if (std::exchange(finished_, true)) return;  // told once
    finish_deadline_.stop();
    // Told from the event loop: the caller may end the program on it.
    QMetaObject::invokeMethod(this, [this, delivered] { emit Finished(delivered); }, Qt::QueuedConnection);
}

Mqtt_Client::~Mqtt_Client()
{
    if (!mosq_) return;
    if (connected_) Send_Goodbye();
    mosquitto_destroy(mosq_);
}

bool Mqtt_Client::Start()
{
    Init_Library();
    if (!Make_Client()) return false;
    Connect_Now();
    return true;
}

bool Mqtt_Client::Make_Client()
{
    const QByteArray id = settings_.client_id.toUtf8();
    mosq_ = mosquitto_new(id.constData(), true, this);
    if (!mosq_) {
        error_ = QStringLiteral("the MQTT client could not be made");
        return false;
    }
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    // Every message goes out at once: the acknowledgements are read once a second, and a limit on
    // messages awaiting theirs would hold a tick's messages (and the goodbye) back until then.
    mosquitto_max_inflight_messages_set(mosq_, 0);
    mosquitto_connect_callback_set(mosq_, &Mqtt_Client::On_Connect);
    const QByteArray will_topic = settings_.availability_topic.toUtf8();
    mosquitto_will_set(mosq_, will_topic.constData(), 7, "offline", Qos, true);
    if (!settings_.url.user.isEmpty()) {
        const QByteArray user = settings_.url.user.toUtf8(), password = settings_.password.toUtf8();
        mosquitto_username_pw_set(mosq_, user.constData(), settings_.password.isNull() ? nullptr : password.constData());
    }
    if (settings_.url.tls) {
        const QByteArray ca = settings_.ca_file.toUtf8();
        const int rc = settings_.ca_file.isEmpty() ? mosquitto_tls_set(mosq_, nullptr, "/etc/ssl/certs", nullptr, nullptr, nullptr)
                                                   : mosquitto_tls_set(mosq_, ca.constData(), nullptr, nullptr, nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            error_ = QStringLiteral("TLS for %1 cannot be set up with %2: %3")
                         .arg(settings_.url.Display(), settings_.ca_file.isEmpty() ? QStringLiteral("/etc/ssl/certs") : settings_.ca_file,
                              QString::fromUtf8(mosquitto_strerror(rc)));
            mosquitto_destroy(std::exchange(mosq_, nullptr));
            return false;
        }
    }
    return true;
}

void Mqtt_Client::Connect_Now()
{
    // Each attempt starts from a fresh client: what a broken connection still had queued (states
    // older than the latest) is never sent late.
    if (!mosq_ && !Make_Client()) return Connection_Failed(error_);
    const QByteArray host = settings_.url.host.toUtf8();
    const int rc = mosquitto_connect_async(mosq_, host.constData(), settings_.url.port, settings_.keepalive_s);
    if (rc != MOSQ_ERR_SUCCESS) {
        return Connection_Failed(Failure_Text(rc));
    }
    Watch_Socket();
}

void Mqtt_Client::Watch_Socket()
{
    const int socket = mosquitto_socket(mosq_);
    if (socket < 0) return Connection_Failed(QStringLiteral("no socket"));
    read_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    write_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
    connect(read_.get(), &QSocketNotifier::activated, this, [this] { Serviced(Read_All()); });
    connect(write_.get(), &QSocketNotifier::activated, this, [this] { Serviced(mosquitto_loop_write(mosq_, 1)); });
    alive_.start();
}

int Mqtt_Client::Read_All()
{
    // libmosquitto reads as many packets as it has messages waiting for their acknowledgement, but
    // stops early when errno still says EAGAIN from an earlier call.
    errno = 0;
    return mosquitto_loop_read(mosq_, 1);
}

void Mqtt_Client::Serviced(int rc)
{
    if (!read_) return;  // no connection under way
    if (rc != MOSQ_ERR_SUCCESS) {
        return Connection_Failed(Failure_Text(rc));
    }
    // Writable is watched only while something waits to be sent: an idle socket costs nothing.
    write_->setEnabled(mosquitto_want_write(mosq_));
}

void Mqtt_Client::Connection_Failed(const QString& why)
{
    read_.reset();
    write_.reset();
    alive_.stop();
    if (mosq_) mosquitto_destroy(std::exchange(mosq_, nullptr));
    const bool was = std::exchange(connected_, false);
    if (error_.isEmpty() || was)
        error_ = was ? QStringLiteral("the MQTT broker %1 went away").arg(settings_.url.Display())
                     : QStringLiteral("the MQTT broker %1 is not reachable: %2").arg(settings_.url.Display(), why);
    emit Unreachable(error_);
    if (finishing_) return End_Finish(false);
    retry_.start(retry_s_ * 1000);
    retry_s_ = std::min(2 * retry_s_, Last_Retry_S);
}

// Called from inside mosquitto_loop_read, on the event loop's thread.
void Mqtt_Client::On_Connect(mosquitto*, void* self, int rc) { static_cast<Mqtt_Client*>(self)->Took_Connect(rc); }

void Mqtt_Client::Took_Connect(int rc)
{
    if (rc != 0) {
        // The broker closes the connection after this: the retry follows from there.
        QString reason = QString::fromUtf8(mosquitto_connack_string(rc));
        if (reason.endsWith('.')) reason.chop(1);
        error_ = QStringLiteral("the MQTT broker %1 refused the connection: %2").arg(settings_.url.Display(), reason);
        // A refused login (4: bad user name or password, 5: not authorised) does not get better by itself.
        if (rc == 4 || rc == 5) emit Refused(error_);
        return;
    }
    connected_ = true;
    retry_s_ = First_Retry_S;
    if (read_) read_->setEnabled(false);  // from now on read once a second (see alive_)
    error_.clear();
    Send(settings_.availability_topic, QByteArrayLiteral("online"));
    for (const QString& topic : std::exchange(waiting_order_, {})) Send(topic, waiting_.value(topic));
    waiting_.clear();
    emit Connected();
    // Not from inside libmosquitto's callback, which holds its lock: the goodbye writes.
    if (finishing_) QMetaObject::invokeMethod(this, &Mqtt_Client::Say_Goodbye, Qt::QueuedConnection);
}

void Mqtt_Client::Publish(const QString& topic, const QByteArray& payload)
{
    if (connected_) return Send(topic, payload);
    Keep(topic, payload);
}

void Mqtt_Client::Keep(const QString& topic, const QByteArray& payload)
{
    if (!waiting_.contains(topic)) waiting_order_ << topic;
    waiting_.insert(topic, payload);
}

void Mqtt_Client::Send(const QString& topic, const QByteArray& payload)
{
    const QByteArray name = topic.toUtf8();
    const int rc = mosquitto_publish(mosq_, nullptr, name.constData(), static_cast<int>(payload.size()), payload.constData(), Qos, true);
    if (rc == MOSQ_ERR_SUCCESS) return Serviced(rc);
    // Gone since we last heard: kept as the latest for its topic until the broker is back.
    Keep(topic, payload);
}

}  // namespace publish
