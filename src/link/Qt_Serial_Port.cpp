#include "link/Qt_Serial_Port.h"

#include "link/Device_Handle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace comlink {

Qt_Serial_Port::Qt_Serial_Port(QObject* parent) : Serial_Port(parent)
{
    connect(&port_, &QSerialPort::readyRead, this, [this] {
        if (!taking_held_back_) emit Ready_Read();
    });
    connect(&port_, &QSerialPort::errorOccurred, this, &Qt_Serial_Port::On_Error);
}

namespace {

Serial_Port::Open_Result Classify_Open_Error(const QSerialPort& port, const QString& device)
{
    using R = Serial_Port::Open_Result;
    switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
        return R::Not_Found;
    case QSerialPort::PermissionError: {
        // QSerialPort says "permission error" both for a device held by someone else (its lock file
        // or an exclusive open) and for a device we may not touch: tell the two apart.
        if (port.errorString().contains(QLatin1String("locking"), Qt::CaseInsensitive)) return R::Already_Open;
        if (Access_Denied(device)) return R::Permission_Denied;
        return R::Already_Open;
    }
    case QSerialPort::OpenError:
        return R::Already_Open;
    default:
        return R::Failed;
    }
}

}  // namespace

namespace {
QString& Stable_Folder()
{
    static QString folder = QStringLiteral("/dev/serial/by-id");
    return folder;
}
}  // namespace

void Set_Stable_Name_Folder(const QString& folder) { Stable_Folder() = folder; }

QString Stable_Name_Of(const QString& device)
{
    const QString target = QFileInfo(device).canonicalFilePath();
    if (target.isEmpty()) return {};
    const QDir folder(Stable_Folder());
    for (const QFileInfo& entry : folder.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (entry.isSymLink() && entry.canonicalFilePath() == target && entry.absoluteFilePath() != QFileInfo(device).absoluteFilePath())
            return entry.absoluteFilePath();
    return {};
}

QString Port_Label(const QString& device)
{
    const QSerialPortInfo info(device);
    QStringList parts;
    if (!info.isNull()) {
        for (const QString& part : {info.manufacturer(), info.description()})
            if (!part.isEmpty() && !parts.contains(part)) parts << part;
    }
    const QString stable = Stable_Name_Of(device);
    if (!stable.isEmpty()) parts << QStringLiteral("(%1)").arg(QFileInfo(stable).fileName());
    return parts.isEmpty() ? device : device + QStringLiteral(" — ") + parts.join(QLatin1Char(' '));
}

Serial_Port::Open_Result Qt_Serial_Port::Reopen()
{
    const Open_Result result = Open(device_);
    if (result == Open_Result::Opened || stable_name_.isEmpty()) return result;
    // The adapter may be back under another device name: its stable name still leads to it.
    const QString stable = stable_name_;
    const Open_Result again = Open(stable);
    return again == Open_Result::Opened ? again : result;
}

Serial_Port::Open_Result Qt_Serial_Port::Open(const QString& device)
{
    if (port_.isOpen()) port_.close();
    wake_threshold_.Forget();
    read_notifier_.clear();
    error_text_.clear();
    device_ = device;
    port_.setPortName(device);
    if (!port_.open(QIODevice::ReadWrite)) {
        error_text_ = port_.errorString();
        return Classify_Open_Error(port_, device);
    }
    const bool configured = port_.setBaudRate(QSerialPort::Baud9600) && port_.setParity(QSerialPort::NoParity) &&
                            port_.setDataBits(QSerialPort::Data8) && port_.setStopBits(QSerialPort::TwoStop) &&
                            port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        error_text_ = port_.errorString();
        port_.close();
        return Open_Result::Failed;
    }
    // Two masters on one line would take each other's replies: the adapter is ours alone, whatever
    // name another program opens it by.
    if (!Lock_Device(port_.handle())) {
        port_.close();
        error_text_ = QStringLiteral("held by another program");
        return Open_Result::Already_Open;
    }
    port_.clear();
    for (QSocketNotifier* notifier : port_.findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly))
        if (notifier->type() == QSocketNotifier::Read && notifier->socket() == port_.handle()) read_notifier_ = notifier;
    if (const QString stable = Stable_Name_Of(device); !stable.isEmpty()) stable_name_ = stable;
    else if (device != stable_name_) stable_name_.clear();
    return Open_Result::Opened;
}

void Qt_Serial_Port::Close()
{
    if (port_.isOpen()) port_.close();
}

bool Qt_Serial_Port::Is_Open() const { return port_.isOpen(); }

QString Qt_Serial_Port::Device() const { return device_; }

bool Qt_Serial_Port::Write(const QByteArray& bytes)
{
    if (!port_.isOpen()) return false;
    // A request is a few bytes, which the device takes at once: sent now, it needs no wake of the
    // event loop to be written and another to find it written.
    const qint64 sent = port_.bytesToWrite() == 0 ? Write_At_Once(port_.handle(), bytes) : 0;
    if (sent == bytes.size()) return true;
    const QByteArray rest = bytes.mid(sent);
    return port_.write(rest) == rest.size();
}

qint64 Qt_Serial_Port::Bytes_Waiting() const { return port_.isOpen() ? port_.bytesAvailable() : 0; }

QByteArray Qt_Serial_Port::Take_All() { return port_.isOpen() ? port_.readAll() : QByteArray(); }

QByteArray Qt_Serial_Port::Peek_All() const
{
    return port_.isOpen() ? const_cast<QSerialPort&>(port_).peek(port_.bytesAvailable()) : QByteArray();
}

void Qt_Serial_Port::Clear()
{
    if (!port_.isOpen()) return;
    port_.clear(QSerialPort::Input);
    port_.readAll();
}

QString Qt_Serial_Port::Error_Text() const { return error_text_; }

// The line discipline holds a read wake back until VMIN bytes are in (with VTIME 0 and the port
// non-blocking, reads themselves still return at once with what there is).
void Qt_Serial_Port::Wake_After(int bytes)
{
    if (port_.isOpen()) wake_threshold_.Set(port_.handle(), bytes);
}

// QSerialPort watches the device through a socket notifier of its own, its child. While it is held
// off, bytes that arrive wake neither this program nor its thread in the kernel (a device that is
// watched is looked at again by the kernel at each arrival, whatever the wake threshold). Without
// such a notifier (another Qt) the port cannot rest and says each arrival as before.
bool Qt_Serial_Port::Rest()
{
    if (!port_.isOpen() || !read_notifier_ || !read_notifier_->isEnabled()) return false;
    read_notifier_->setEnabled(false);
    return true;
}

void Qt_Serial_Port::Take_Held_Back()
{
    if (!port_.isOpen()) return;
    if (read_notifier_) read_notifier_->setEnabled(true);
    Wake_After(1);
    taking_held_back_ = true;
    port_.waitForReadyRead(0);  // reads what is there now; never waits
    taking_held_back_ = false;
}

void Qt_Serial_Port::On_Error(QSerialPort::SerialPortError error)
{
    // A vanished device makes QSerialPort repeat these errors endlessly while the port stays
    // "open": close at the first one so the next transaction fails cleanly. A read that merely found
    // nothing (a late reply's neighbour on a shared line) is reported as a read error too: the port
    // stays open unless the device itself is gone.
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError) return;
    if (error == QSerialPort::ReadError && port_.isOpen() && !Device_Gone(port_.handle(), device_)) {
        port_.clearError();
        return;
    }
    if (port_.isOpen()) {
        error_text_ = port_.errorString();
        port_.close();
        emit Lost();
    }
}

std::unique_ptr<Serial_Port> Make_Serial_Device(QObject* parent) { return std::make_unique<Qt_Serial_Port>(parent); }

QStringList System_Serial_Devices()
{
    QStringList devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) devices << info.systemLocation();
    devices.sort();
    return devices;
}

}  // namespace comlink
