#pragma once
#include "i18n/Language.h"
#include "link/Serial_Port.h"

#include <QStringList>

#include <memory>

// The system's serial devices, one form per platform: QSerialPort on Linux, the Win32 COM port API
// on Windows.
namespace comlink {

// A port on the system's serial devices.
std::unique_ptr<Serial_Port> Make_Serial_Device(QObject* parent = nullptr);

// The platform's candidate devices in a stable order: /dev/tty… paths on Linux; on Windows the COM
// ports the system lists, by number (COM2 before COM10).
QStringList System_Serial_Devices();

// How the port list shows a device: its name, the adapter's maker and model as the system reports
// them, and on Linux its stable name: "/dev/ttyUSB0 — FTDI FT232R USB UART (usb-FTDI_…-if00-port0)".
QString Port_Label(const QString& device);

// What an Open_Result means to the user, with the fix for a permission problem.
QString Describe_Open_Failure(Serial_Port::Open_Result result, const QString& device, const QString& detail,
                              i18n::Language Language);

}  // namespace comlink
