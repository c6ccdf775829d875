#pragma once
#include "link/Device_Handle.h"
#include "link/Serial_Device.h"

#include <QPointer>
#include <QSerialPort>
#include <QSocketNotifier>

namespace comlink {

class Qt_Serial_Port final : public Serial_Port {
    Q_OBJECT
public:
    explicit Qt_Serial_Port(QObject* parent = nullptr);

    Open_Result Open(const QString& device) override;
    void Close() override;
    bool Is_Open() const override;
    QString Device() const override;
    bool Write(const QByteArray& bytes) override;
    qint64 Bytes_Waiting() const override;
    QByteArray Take_All() override;
    void Clear() override;
    Open_Result Reopen() override;
    // The device's stable name (under /dev/serial/by-id on Linux) when it has one.
    QString Stable_Name() const { return stable_name_; }
    QByteArray Peek_All() const override;
    QString Error_Text() const override;
    void Wake_After(int bytes) override;
    bool Rest() override;
    void Take_Held_Back() override;

private:
    void On_Error(QSerialPort::SerialPortError error);
    QSerialPort port_;
    QString error_text_;
    QString device_;  // as given to Open, so that it can be opened again
    QString stable_name_;
    bool taking_held_back_ = false;
    QPointer<QSocketNotifier> read_notifier_;  // the serial port's own, found when it opens
    Wake_Threshold wake_threshold_;
};

// Where adapters' stable names live ("/dev/serial/by-id"); tests point it elsewhere.
void Set_Stable_Name_Folder(const QString& folder);
// The stable name of a device (a link in that folder to the same device), or empty.
QString Stable_Name_Of(const QString& device);

}  // namespace comlink
