/*
 * Carries the line's bytes over a TCP socket, and lets one port object stand for a serial device,
 * a TCP address or a port registered by name. Tcp_Port::Open only starts the connection; socket
 * signals and the give_up_ timer later turn it into Connected or Lost, and a running timer marks
 * an attempt still undecided. Any_Port::Open picks the port by the device text, closes the one
 * used before and forwards to the new one, while Follow passes on signals of the active port
 * alone.
 */
#include "link/Tcp_Port.h"

#include "link/Serial_Device.h"

#include <QUrl>

#include <map>

namespace comlink {

Tcp_Port::Tcp_Port(QObject* parent) : Serial_Port(parent)
{
    give_up_.setSingleShot(true);
    give_up_.setInterval(Connect_Timeout_Ms);
    give_up_.callOnTimeout(this, &Tcp_Port::Connect_Failed);
    connect(&socket_, &QTcpSocket::readyRead, this, &Serial_Port::Ready_Read);
    // Stopping the timer first ends the attempt: errors from here on are left to the disconnected
    // handler.
    connect(&socket_, &QTcpSocket::connected, this, [this] {
        give_up_.stop();
        socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        emit Connected();
    });
    connect(&socket_, &QTcpSocket::errorOccurred, this, [this] {
        if (give_up_.isActive()) Connect_Failed();
    });
    // The abort() in Close raises disconnected too; closing_ keeps a deliberate close from being
    // said as Lost.
    connect(&socket_, &QTcpSocket::disconnected, this, [this] {
        if (closing_) return;
        error_text_ = QStringLiteral("the serial device server closed the connection (%1)").arg(device_);
        emit Lost();
    });
}

void Tcp_Port::Connect_Failed()
{
    // The reason is read before Close stops the timer and resets the socket. A single-shot timer
    // is no longer active when it fires, so a timeout gives "no connection within 3000 ms" and a
    // refused connection the socket's own text.
    const QString why = socket_.error() == QAbstractSocket::UnknownSocketError || !give_up_.isActive()
                            ? QStringLiteral("no connection within %1 ms").arg(Connect_Timeout_Ms)
                            : socket_.errorString();
    Close();
    error_text_ = QStringLiteral("cannot connect to %1: %2").arg(device_, why);
    emit Lost();
}

Tcp_Port::~Tcp_Port()
{
    disconnect(&socket_, nullptr, this, nullptr);
    Close();
}

Serial_Port::Open_Result Tcp_Port::Open(const QString& device)
{
    Close();
    device_ = device;
    error_text_.clear();
    const QUrl url(device);
    if (!Is_Valid_Tcp_Address(device)) {
        error_text_ = QStringLiteral("%1 is not tcp://HOST:PORT").arg(device);
        return Open_Result::Not_Found;
    }
    // Connected or Lost says how it went; transactions wait for it.
    give_up_.start();
    // The timer is already running, so even an immediate error counts as a failed attempt.
    socket_.connectToHost(url.host(), static_cast<quint16>(url.port()));
    return Open_Result::Opened;
}

bool Tcp_Port::Is_Valid_Tcp_Address(const QString& device)
{
    const QUrl url(device, QUrl::StrictMode);
    return Is_Tcp_Address(device) && url.isValid() && !url.host().isEmpty() && url.port() > 0 && url.port() <= 65535 &&
           url.path().isEmpty();
}

void Tcp_Port::Close()
{
    give_up_.stop();
    closing_ = true;
    socket_.abort();
    closing_ = false;
}

bool Tcp_Port::Is_Open() const { return socket_.state() == QAbstractSocket::ConnectedState; }

bool Tcp_Port::Is_Connecting() const
{
    return socket_.state() == QAbstractSocket::HostLookupState || socket_.state() == QAbstractSocket::ConnectingState;
}

bool Tcp_Port::Write(const QByteArray& bytes)
{
    if (!Is_Open()) return false;
    return socket_.write(bytes) == bytes.size();
}

qint64 Tcp_Port::Bytes_Waiting() const { return Is_Open() ? socket_.bytesAvailable() : 0; }

QByteArray Tcp_Port::Take_All() { return Is_Open() ? socket_.readAll() : QByteArray(); }

QByteArray Tcp_Port::Peek_All() const
{
    return Is_Open() ? const_cast<QTcpSocket&>(socket_).peek(socket_.bytesAvailable()) : QByteArray();
}

void Tcp_Port::Clear()
{
    if (Is_Open()) socket_.readAll();
}

namespace {
// Built on first use, so a registration during static initialisation finds the map ready.
std::map<QString, Port_Maker>& In_Process_Ports()
{
    static std::map<QString, Port_Maker> ports;
    return ports;
}
}  // namespace

void Register_In_Process_Port(const QString& name, Port_Maker maker)
{
    if (maker) In_Process_Ports()[name] = std::move(maker);
    else In_Process_Ports().erase(name);
}

Any_Port::Any_Port(QObject* parent)
    : Serial_Port(parent), serial_(Make_Serial_Device(this).release()), tcp_(new Tcp_Port(this)), active_(serial_)
{
    Follow(serial_);
    Follow(tcp_);
}

void Any_Port::Follow(Serial_Port* p)
{
    connect(p, &Serial_Port::Ready_Read, this, [this, p] {
        if (p == active_) emit Ready_Read();
    });
    connect(p, &Serial_Port::Lost, this, [this, p] {
        if (p == active_) emit Lost();
    });
    connect(p, &Serial_Port::Connected, this, [this, p] {
        if (p == active_) emit Connected();
    });
}

Serial_Port::Open_Result Any_Port::Open(const QString& device)
{
    Serial_Port* wanted = Tcp_Port::Is_Tcp_Address(device) ? tcp_ : serial_;
    if (const auto registered = In_Process_Ports().find(device); registered != In_Process_Ports().end()) {
        if (!in_process_ || in_process_name_ != device) {
            // Assigning in_process_ destroys the old port, and active_->Close() below would then
            // use a dangling pointer.
            if (active_ == in_process_.get()) active_ = serial_;
            in_process_ = registered->second(this);
            in_process_name_ = device;
            Follow(in_process_.get());
        }
        wanted = in_process_.get();
    }
    if (wanted != active_) active_->Close();
    active_ = wanted;
    return active_->Open(device);
}

}  // namespace comlink
