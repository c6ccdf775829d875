#pragma once
#include "link/Serial_Port.h"

#include <QSerialPort>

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
    QString Error_Text() const override;

private:
    void On_Error(QSerialPort::SerialPortError error);
    QSerialPort port_;
    QString error_text_;
    QString device_;  // as given to Open, so that it can be opened again
};

// What an Open_Result means to the user, with the fix for a permission problem on Linux.
QString Describe_Open_Failure(Serial_Port::Open_Result result, const QString& device, const QString& detail);

}  // namespace comlink
