#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

namespace comlink {

// The one serial port the tool talks through. The line settings are fixed (9600 baud, no parity,
// 8 data bits, 2 stop bits) and applied by every successful Open.
class Serial_Port : public QObject {
    Q_OBJECT
public:
    enum class Open_Result {
        Opened,
        Already_Open,       // the device exists but is held, by this program or another one
        Permission_Denied,  // the user may not open the device
        Not_Found,
        Failed,
    };

    using QObject::QObject;
    ~Serial_Port() override = default;

    virtual Open_Result Open(const QString& device) = 0;
    virtual void Close() = 0;
    // Opens the device of the last Open again (after it vanished); a serial adapter that came back
    // under another name is found by its stable name.
    virtual Open_Result Reopen() { return Open(Device()); }
    virtual bool Is_Open() const = 0;
    // A port that connects in the background (a serial device server) is neither open nor closed
    // meanwhile: it says Connected when it is open, or Lost when it could not be.
    virtual bool Is_Connecting() const { return false; }
    virtual QString Device() const = 0;
    virtual bool Write(const QByteArray& bytes) = 0;
    virtual qint64 Bytes_Waiting() const = 0;
    virtual QByteArray Take_All() = 0;
    // The bytes waiting, left in place (for the traffic log).
    virtual QByteArray Peek_All() const = 0;
    virtual void Clear() = 0;
    virtual QString Error_Text() const = 0;
    // Ready_Read need not come before this many more bytes have arrived: the rest of a reply is then
    // read in one wake instead of one per byte. A port that cannot hold bytes back says each as before.
    virtual void Wake_After(int bytes) { (void)bytes; }
    // The device is not watched at all until Take_Held_Back, for a reply that cannot be whole before
    // then: what arrives meanwhile wakes nobody. False when the port cannot (it says each arrival).
    virtual bool Rest() { return false; }
    // Takes in at once whatever has arrived and was held back by Wake_After or Rest (when a reply can
    // be whole, or its window ends), without saying Ready_Read; every byte is then said again as it comes.
    virtual void Take_Held_Back() {}

signals:
    void Ready_Read();
    void Connected();
    // The device went away under us (adapter pulled, far end closed); the port is closed already.
    void Lost();
};

}  // namespace comlink
