#pragma once
#include "link/Serial_Port.h"

#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>

namespace comlink {

// The line through a serial device server: "tcp://HOST:PORT", the controller's RTU frames carried
// unchanged over a TCP connection (no Modbus TCP header), as such servers and serial-to-network
// bridges pass them. A dropped connection is a lost line, as a pulled adapter is.
class Tcp_Port final : public Serial_Port {
    Q_OBJECT
public:
    static constexpr int Connect_Timeout_Ms = 3000;

    explicit Tcp_Port(QObject* parent = nullptr);
    // Closes the connection while the members its handlers use still exist.
    ~Tcp_Port() override;

    static bool Is_Tcp_Address(const QString& device) { return device.startsWith(QLatin1String("tcp://")); }
    // "tcp://HOST:PORT" with a host and a port of 1 to 65535.
    static bool Is_Valid_Tcp_Address(const QString& device);

    // Starts connecting and returns at once: Opened for an address of the right form (Connected
    // or Lost follows), Not_Found for one that is not.
    Open_Result Open(const QString& device) override;
    // A connection still being made is left to finish rather than started again.
    Open_Result Reopen() override { return Is_Connecting() ? Open_Result::Opened : Open(device_); }
    void Close() override;
    bool Is_Open() const override;
    bool Is_Connecting() const override;
    QString Device() const override { return device_; }
    bool Write(const QByteArray& bytes) override;
    qint64 Bytes_Waiting() const override;
    QByteArray Take_All() override;
    QByteArray Peek_All() const override;
    void Clear() override;
    QString Error_Text() const override { return error_text_; }

private:
    void Connect_Failed();
    QTcpSocket socket_;
    QTimer give_up_;
    QString device_;
    QString error_text_;
    bool closing_ = false;
};

// Ports that live in this program (the demo's simulated line), opened by name like a device. The
// maker gives each Any_Port that opens the name a port of its own; an empty maker removes the name.
using Port_Maker = std::function<std::unique_ptr<Serial_Port>(QObject* parent)>;
void Register_In_Process_Port(const QString& name, Port_Maker maker);

// The port the tool uses: a serial device, a serial device server for "tcp://" addresses, or a
// port of this program by its registered name. Whoever holds it does not know which.
class Any_Port final : public Serial_Port {
    Q_OBJECT
public:
    explicit Any_Port(QObject* parent = nullptr);

    Open_Result Open(const QString& device) override;
    void Close() override { active_->Close(); }
    bool Is_Open() const override { return active_->Is_Open(); }
    bool Is_Connecting() const override { return active_->Is_Connecting(); }
    QString Device() const override { return active_->Device(); }
    bool Write(const QByteArray& bytes) override { return active_->Write(bytes); }
    qint64 Bytes_Waiting() const override { return active_->Bytes_Waiting(); }
    QByteArray Take_All() override { return active_->Take_All(); }
    QByteArray Peek_All() const override { return active_->Peek_All(); }
    void Clear() override { active_->Clear(); }
    Open_Result Reopen() override { return active_->Reopen(); }
    QString Error_Text() const override { return active_->Error_Text(); }
    void Wake_After(int bytes) override { active_->Wake_After(bytes); }
    bool Rest() override { return active_->Rest(); }
    void Take_Held_Back() override { active_->Take_Held_Back(); }

private:
    void Follow(Serial_Port* port);
    Serial_Port* serial_;
    Serial_Port* tcp_;
    std::unique_ptr<Serial_Port> in_process_;
    QString in_process_name_;
    Serial_Port* active_;
};

}  // namespace comlink
