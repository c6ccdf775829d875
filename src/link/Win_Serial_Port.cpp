/*
 * Drives a Windows COM port with overlapped reads and writes, and finds and names the ports
 * through the registry and the device manager. Open configures the handle and starts a read that
 * is renewed after each one finishes; the events in Io wake the notifiers, whose handlers call
 * Finish to collect the result. Received bytes gather in incoming_, while Write queues frames in
 * outgoing_ and sends them one at a time. A failed operation goes through Lose, which closes the
 * port before saying Lost. Close must end the running operations before Io's buffers are reused or
 * freed.
 */
#include "link/Win_Serial_Port.h"

#include <QRegularExpression>
#include <QTimer>
#include <QWinEventNotifier>

#include <algorithm>
#include <optional>
#include <vector>

// clang-format off
#include <windows.h>
#include <initguid.h>
#include <devguid.h>
#include <setupapi.h>
// clang-format on

namespace comlink {

namespace {

constexpr DWORD Buffer_Size = 4096;
// A read waits for the first byte as long as it takes, then ends at the first pause this long
// between bytes (four character times at 9600 baud): a reply comes in one piece or a few.
constexpr DWORD Read_Pause_Ms = 5;
// A read that ended with nothing (a driver that ignores the timeouts) is started again after this
// pause rather than at once.
constexpr int Empty_Read_Pause_Ms = 20;

// The system allocates the text and LocalFree releases it, which accepts null when no message was
// found; the code is then shown as "error N".
QString System_Message(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString message = length ? QString::fromWCharArray(text, int(length)).trimmed() : QStringLiteral("error %1").arg(code);
    LocalFree(text);
    return message;
}

struct Port_Device {
    QString port;  // "COM3"
    QString description;
    QString manufacturer;
    QString instance_id;
};

// The length is in bytes and may include the ending null: "COM3" stored with it is 10 bytes, so 5
// characters, and the loop cuts the last.
QString Registry_Text(const wchar_t* data, DWORD bytes)
{
    QString text = QString::fromWCharArray(data, int(bytes / sizeof(wchar_t)));
    while (text.endsWith(QChar(0))) text.chop(1);
    return text;
}

QString Device_Property(HDEVINFO set, SP_DEVINFO_DATA& data, DWORD property)
{
    wchar_t buffer[512];
    DWORD bytes = 0;
    if (!SetupDiGetDeviceRegistryPropertyW(set, &data, property, nullptr, reinterpret_cast<BYTE*>(buffer),
                                           sizeof buffer - sizeof(wchar_t), &bytes))
        return {};
    return Registry_Text(buffer, bytes);
}

// The ports the device manager knows, with what it says of each.
std::vector<Port_Device> Port_Devices()
{
    std::vector<Port_Device> devices;
    const HDEVINFO set = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE) return devices;
    SP_DEVINFO_DATA data{};
    data.cbSize = sizeof data;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &data); ++i) {
        const HKEY key = SetupDiOpenDevRegKey(set, &data, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key == INVALID_HANDLE_VALUE) continue;
        wchar_t name[64];
        DWORD bytes = sizeof name - sizeof(wchar_t), type = 0;
        const LONG read = RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &bytes);
        RegCloseKey(key);
        if (read != ERROR_SUCCESS || type != REG_SZ) continue;
        Port_Device device;
        device.port = Registry_Text(name, bytes);
        device.description = Device_Property(set, data, SPDRP_DEVICEDESC);
        device.manufacturer = Device_Property(set, data, SPDRP_MFG);
        wchar_t id[512];
        if (SetupDiGetDeviceInstanceIdW(set, &data, id, DWORD(std::size(id)), nullptr))
            device.instance_id = QString::fromWCharArray(id);
        devices.push_back(device);
    }
    SetupDiDestroyDeviceInfoList(set);
    return devices;
}

std::optional<Port_Device> Port_Device_Named(const QString& port)
{
    for (const Port_Device& device : Port_Devices())
        if (device.port.compare(port, Qt::CaseInsensitive) == 0) return device;
    return std::nullopt;
}

// Gives 0 for a name that is not COM and digits, which sorts it before COM1.
int Com_Number(const QString& name)
{
    static const QRegularExpression com(QStringLiteral("^COM([0-9]+)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = com.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

}  // namespace

// An overlapped operation works on its OVERLAPPED and buffer after the call has returned, so both
// live here, at an address that stays put. reading and writing are true from a started operation
// until its result is collected.
struct Win_Serial_Port::Io {
    HANDLE handle = INVALID_HANDLE_VALUE;
    OVERLAPPED read{};
    OVERLAPPED write{};
    bool reading = false;
    bool writing = false;
    char read_buffer[Buffer_Size];
    QByteArray write_buffer;

    Io()
    {
        // Manual-reset events, initially unset: they stay signalled until Finish or Close resets
        // them.
        for (OVERLAPPED* o : {&read, &write}) o->hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ~Io()
    {
        for (OVERLAPPED* o : {&read, &write}) CloseHandle(o->hEvent);
    }
};

QString Win32_Device_Path(const QString& device)
{
    return device.startsWith(QLatin1String("\\\\.\\")) ? device : QStringLiteral("\\\\.\\") + device;
}

// The result holds the vendor and product as well as the serial: USB\VID_0403&PID_6001\AB12 gives
// VID_0403&PID_6001\AB12. Empty means there is nothing to recognise the adapter by under another
// port name.
QString Serial_Number_In(const QString& instance_id)
{
    const QStringList parts = instance_id.split(QLatin1Char('\\'));
    if (parts.size() != 3) return {};
    // FTDI's own bus driver: VID_0403+PID_6001+SERIAL, then the port's index.
    if (parts[0].compare(QLatin1String("FTDIBUS"), Qt::CaseInsensitive) == 0)
        return parts[1].count(QLatin1Char('+')) == 2 ? parts[1] : QString();
    // USB\VID_…&PID_…\SERIAL; made-up ids carry '&'.
    if (parts[2].isEmpty() || parts[2].contains(QLatin1Char('&'))) return {};
    return parts[1] + QLatin1Char('\\') + parts[2];
}

Win_Serial_Port::Win_Serial_Port(QObject* parent) : Serial_Port(parent), io_(std::make_unique<Io>())
{
    read_done_ = new QWinEventNotifier(io_->read.hEvent, this);
    write_done_ = new QWinEventNotifier(io_->write.hEvent, this);
    read_done_->setEnabled(false);
    write_done_->setEnabled(false);
    connect(read_done_, &QWinEventNotifier::activated, this, &Win_Serial_Port::On_Read_Done);
    connect(write_done_, &QWinEventNotifier::activated, this, &Win_Serial_Port::On_Write_Done);
}

Win_Serial_Port::~Win_Serial_Port() { Close(); }

bool Win_Serial_Port::Is_Open() const { return io_->handle != INVALID_HANDLE_VALUE; }

Serial_Port::Open_Result Win_Serial_Port::Open(const QString& device)
{
    Close();
    error_text_.clear();
    device_ = device;
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(Win32_Device_Path(device).utf16()),
                                      GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        error_text_ = System_Message(code);
        switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return Open_Result::Not_Found;
        // A COM port is opened by one program at a time; Windows says "access denied" to the next.
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return Open_Result::Already_Open;
        default:
            return Open_Result::Failed;
        }
    }
    DCB line{};
    line.DCBlength = sizeof line;
    COMMTIMEOUTS timeouts{};
    // The other timeouts stay zero, so neither reads nor writes have a total time limit.
    timeouts.ReadIntervalTimeout = Read_Pause_Ms;
    bool configured = SetupComm(handle, Buffer_Size, Buffer_Size) && GetCommState(handle, &line);
    if (configured) {
        line.BaudRate = CBR_9600;
        line.ByteSize = 8;
        line.Parity = NOPARITY;
        line.StopBits = TWOSTOPBITS;
        line.fBinary = TRUE;
        line.fParity = FALSE;
        // Handshake lines are ignored for sending, so a cable without them does not block writes.
        // fOutX and fInX stay off because frames are binary and may contain the XON and XOFF
        // values; with fNull off, zero bytes are kept.
        line.fOutxCtsFlow = FALSE;
        line.fOutxDsrFlow = FALSE;
        line.fDtrControl = DTR_CONTROL_ENABLE;
        line.fRtsControl = RTS_CONTROL_ENABLE;
        line.fDsrSensitivity = FALSE;
        line.fOutX = FALSE;
        line.fInX = FALSE;
        line.fNull = FALSE;
        line.fAbortOnError = FALSE;
        configured = SetCommState(handle, &line) && SetCommTimeouts(handle, &timeouts) &&
                     PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
    }
    if (!configured) {
        // Read before CloseHandle, which may change the last error.
        error_text_ = System_Message(GetLastError());
        CloseHandle(handle);
        return Open_Result::Failed;
    }
    io_->handle = handle;
    incoming_.clear();
    outgoing_.clear();
    if (const std::optional<Port_Device> known = Port_Device_Named(device); known)
        serial_number_ = Serial_Number_In(known->instance_id);
    else
        serial_number_.clear();
    read_done_->setEnabled(true);
    write_done_->setEnabled(true);
    Start_Read();
    // Start_Read may fail and close the port again, so the handle decides the result.
    return Is_Open() ? Open_Result::Opened : Open_Result::Failed;
}

Serial_Port::Open_Result Win_Serial_Port::Reopen()
{
    // Copied first, since Open replaces serial_number_ once the port is configured. With COM3 gone
    // and the same adapter back as COM7, the first Open fails and the loop opens COM7; if that
    // fails too, the first result is returned.
    const QString serial_number = serial_number_;
    const Open_Result result = Open(device_);
    if (result == Open_Result::Opened || serial_number.isEmpty()) return result;
    // The adapter may be back as another COM port: its serial number still finds it.
    for (const Port_Device& device : Port_Devices())
        if (Serial_Number_In(device.instance_id) == serial_number && device.port.compare(device_, Qt::CaseInsensitive) != 0)
            return Open(device.port) == Open_Result::Opened ? Open_Result::Opened : result;
    return result;
}

// The notifiers go off first so that no handler runs for the cancelled operations. CancelIoEx only
// asks for the end; the waits below see it through. The events are reset so that an old signal
// does not wake a handler after the next Open.
void Win_Serial_Port::Close()
{
    if (!Is_Open()) return;
    read_done_->setEnabled(false);
    write_done_->setEnabled(false);
    CancelIoEx(io_->handle, nullptr);
    DWORD ignored = 0;
    // The buffers of an operation belong to the system until it has ended.
    if (io_->reading) GetOverlappedResult(io_->handle, &io_->read, &ignored, TRUE);
    if (io_->writing) GetOverlappedResult(io_->handle, &io_->write, &ignored, TRUE);
    io_->reading = io_->writing = false;
    ResetEvent(io_->read.hEvent);
    ResetEvent(io_->write.hEvent);
    CloseHandle(io_->handle);
    io_->handle = INVALID_HANDLE_VALUE;
    outgoing_.clear();
}

// Lost is emitted last, so a listener finds the port closed and the reason set.
void Win_Serial_Port::Lose(const QString& why)
{
    Close();
    error_text_ = why;
    emit Lost();
}

// A call delayed by On_Read_Done can come after a Close, or after a new Open has started its own
// read; the first test covers both.
void Win_Serial_Port::Start_Read()
{
    if (!Is_Open() || io_->reading) return;
    if (!ReadFile(io_->handle, io_->read_buffer, Buffer_Size, nullptr, &io_->read) && GetLastError() != ERROR_IO_PENDING) {
        Lose(System_Message(GetLastError()));
        return;
    }
    // Done at once or later, the event says so.
    io_->reading = true;
}

// Empty when nothing is pending, the operation is still running or it failed, in which case Lose
// has closed the port. A count of 0 is still a result.
std::optional<unsigned long> Win_Serial_Port::Finish(OVERLAPPED& operation, bool& pending)
{
    if (!Is_Open() || !pending) return std::nullopt;
    DWORD count = 0;
    if (!GetOverlappedResult(io_->handle, &operation, &count, FALSE)) {
        const DWORD code = GetLastError();
        if (code == ERROR_IO_INCOMPLETE) return std::nullopt;
        // Cleared before Lose, so that Close does not wait on an operation that has already ended.
        pending = false;
        Lose(System_Message(code));  // the adapter was pulled
        return std::nullopt;
    }
    pending = false;
    ResetEvent(operation.hEvent);
    return count;
}

void Win_Serial_Port::On_Read_Done()
{
    const std::optional<DWORD> count = Finish(io_->read, io_->reading);
    if (!count) return;
    if (*count == 0) {
        QTimer::singleShot(Empty_Read_Pause_Ms, this, &Win_Serial_Port::Start_Read);
        return;
    }
    // Copied out before Start_Read hands the same buffer to the system again.
    incoming_.append(io_->read_buffer, int(*count));
    Start_Read();
    emit Ready_Read();
}

// True means accepted with the port still open, not yet sent; a write that fails at the start
// closes the port and gives false.
bool Win_Serial_Port::Write(const QByteArray& bytes)
{
    if (!Is_Open()) return false;
    outgoing_.push_back(bytes);
    Start_Write();
    return Is_Open();
}

void Win_Serial_Port::Start_Write()
{
    if (!Is_Open() || io_->writing || outgoing_.empty()) return;
    io_->write_buffer = outgoing_.front();
    outgoing_.pop_front();
    if (!WriteFile(io_->handle, io_->write_buffer.constData(), DWORD(io_->write_buffer.size()), nullptr, &io_->write) &&
        GetLastError() != ERROR_IO_PENDING) {
        Lose(System_Message(GetLastError()));
        return;
    }
    // Set even when WriteFile finished at once, as the event is signalled then too and
    // On_Write_Done starts the next.
    io_->writing = true;
}

void Win_Serial_Port::On_Write_Done()
{
    if (Finish(io_->write, io_->writing)) Start_Write();
}

void Win_Serial_Port::Clear()
{
    // Without PURGE_RXABORT the running read goes on; aborting it would make Finish see an error
    // and call Lose.
    if (Is_Open()) PurgeComm(io_->handle, PURGE_RXCLEAR);
    incoming_.clear();
}

std::unique_ptr<Serial_Port> Make_Serial_Device(QObject* parent) { return std::make_unique<Win_Serial_Port>(parent); }

QStringList System_Serial_Devices()
{
    QStringList devices;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        for (DWORD i = 0;; ++i) {
            wchar_t name[256], value[64];
            // The call overwrites both sizes, so they are set anew for each value.
            DWORD name_length = DWORD(std::size(name)), value_bytes = sizeof value - sizeof(wchar_t), type = 0;
            const LONG read = RegEnumValueW(key, i, name, &name_length, nullptr, &type, reinterpret_cast<BYTE*>(value),
                                            &value_bytes);
            if (read == ERROR_NO_MORE_ITEMS) break;
            if (read != ERROR_SUCCESS || type != REG_SZ) continue;
            const QString port = Registry_Text(value, value_bytes);
            if (!port.isEmpty() && !devices.contains(port, Qt::CaseInsensitive)) devices << port;
        }
        RegCloseKey(key);
    }
    std::sort(devices.begin(), devices.end(), [](const QString& a, const QString& b) {
        const int na = Com_Number(a), nb = Com_Number(b);
        return na != nb ? na < nb : a < b;
    });
    return devices;
}

// A device the device manager does not know is shown by name alone; a maker equal to the
// description appears once.
QString Port_Label(const QString& device)
{
    const std::optional<Port_Device> known = Port_Device_Named(device);
    if (!known) return device;
    QStringList parts;
    for (const QString& part : {known->manufacturer, known->description})
        if (!part.isEmpty() && !parts.contains(part)) parts << part;
    return parts.isEmpty() ? device : device + QStringLiteral(" — ") + parts.join(QLatin1Char(' '));
}

}  // namespace comlink
