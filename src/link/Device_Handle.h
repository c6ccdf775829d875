#pragma once
#include <QString>
#include <QtGlobal>

// What the serial adapter needs of a POSIX system beyond QSerialPort.
namespace comlink {

// Takes the open device for this program alone. The lock belongs to the device itself, not to the
// name it was opened by, so a second opener through a symbolic link, a /dev/serial/by-id name or
// the plain device node is refused alike (root included, whom the terminal's own exclusive mode
// lets through). False when another holder has it.
bool Lock_Device(qintptr handle);

// Whether a device that would not open is one this user may not open (rather than one held by
// another program: the serial port says "permission" for both).
bool Access_Denied(const QString& device);

// Whether an open device has gone away (an adapter pulled, the far end of a pseudo-terminal closed)
// rather than merely having had nothing to read.
bool Device_Gone(qintptr handle, const QString& device);

// Sets how many bytes must be waiting before the device is said readable (VMIN; 1 to 255, VTIME 0).
void Set_Wake_Threshold(qintptr handle, int bytes);

}  // namespace comlink
