#pragma once
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <memory>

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

// Writes what the open (non-blocking) device takes now, without waiting, and says how many bytes that
// was: 0 when it takes none now or fails, for a buffered write to send the rest or say why it cannot.
qint64 Write_At_Once(qintptr handle, QByteArrayView bytes);

// How many bytes must be waiting before an open device is said readable (VMIN; 1 to 255, VTIME 0).
// The device's settings are read at the first change after it was opened and kept: a change then
// takes one system call, and setting the threshold it has takes none.
class Wake_Threshold {
public:
    Wake_Threshold();
    ~Wake_Threshold();
    Wake_Threshold(const Wake_Threshold&) = delete;
    Wake_Threshold& operator=(const Wake_Threshold&) = delete;

    void Set(qintptr handle, int bytes);
    // The device was opened again: its settings are read afresh at the next change.
    void Forget();

private:
    struct Settings;
    std::unique_ptr<Settings> settings_;  // as last read or set; null before
    int bytes_ = 0;                        // 0: as the device was opened
};

}  // namespace comlink
