#pragma once
#include "link/Serial_Device.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <memory>
#include <optional>

class QWinEventNotifier;
struct _OVERLAPPED;

namespace comlink {

// A COM port through the Win32 API: overlapped reads that complete as soon as a byte arrives, and
// overlapped writes, each finishing through an event the Qt event loop watches (nothing polls).
class Win_Serial_Port final : public Serial_Port {
    Q_OBJECT
public:
    explicit Win_Serial_Port(QObject* parent = nullptr);
    ~Win_Serial_Port() override;

    Open_Result Open(const QString& device) override;
    // Opens the port again; an adapter that came back as another COM port is found by its serial
    // number.
    Open_Result Reopen() override;
    void Close() override;
    bool Is_Open() const override;
    QString Device() const override { return device_; }
    bool Write(const QByteArray& bytes) override;
    qint64 Bytes_Waiting() const override { return incoming_.size(); }
    QByteArray Take_All() override { return std::exchange(incoming_, QByteArray()); }
    QByteArray Peek_All() const override { return incoming_; }
    void Clear() override;
    QString Error_Text() const override { return error_text_; }

    struct Io;  // the Win32 handles and overlapped operations

private:
    void Start_Read();
    void On_Read_Done();
    void Start_Write();
    void On_Write_Done();
    // The end of an overlapped operation: its byte count once it is over, nothing while it runs or
    // when it failed (the port is then lost).
    std::optional<unsigned long> Finish(_OVERLAPPED& operation, bool& pending);
    void Lose(const QString& why);

    std::unique_ptr<Io> io_;
    QWinEventNotifier* read_done_ = nullptr;
    QWinEventNotifier* write_done_ = nullptr;
    QString device_;
    QString serial_number_;  // of the adapter last opened, when it has one
    QString error_text_;
    QByteArray incoming_;
    std::deque<QByteArray> outgoing_;
};

// The Win32 path of a port name: "COM10" is "\\.\COM10"; a name given in that form stays as it is.
QString Win32_Device_Path(const QString& device);

// The serial number in a device instance id ("FTDIBUS\VID_0403+PID_6001+A50285BIA\0000",
// "USB\VID_2341&PID_0043\85736323838351F0A1C1"), or empty when the id names a USB socket rather than
// the adapter (a last part with '&' in it is made up by Windows from the place it is plugged into).
QString Serial_Number_In(const QString& instance_id);

}  // namespace comlink
