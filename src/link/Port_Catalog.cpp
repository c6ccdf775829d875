/*
 * Keeps the numbered list of ports and opens the one chosen, all through the single shared port_.
 * Scan_Ports fills the list by trying each candidate; Open_Port and Select then turn a number into
 * a device name and open it through Open_Number. Entry numbers hold only until the next scan,
 * which rebuilds the list and leaves the remembered number as it was.
 */
#include "link/Port_Catalog.h"

#include "i18n/Language.h"
#include "link/Serial_Device.h"

#include <QRegularExpression>

namespace comlink {

void Port_Catalog::Scan_Ports()
{
    entries_.clear();
    for (const QString& device : candidates_) {
        if (port_.Is_Open()) port_.Close();
        // The probe runs first, so named devices are tried too. A named device is listed only if
        // it is also a candidate, and a scan with at least one candidate closes the port that was
        // open.
        if (Probe_Port(device) || named_.contains(device)) Add_Entry(device);
    }
}

bool Port_Catalog::Probe_Port(const QString& device)
{
    const Serial_Port::Open_Result result = port_.Open(device);
    if (result == Serial_Port::Open_Result::Opened) {
        port_.Close();
        return true;
    }
    // A held device counts as existing; one refused for lack of permission does not, and is listed
    // only when named.
    return result == Serial_Port::Open_Result::Already_Open;
}

void Port_Catalog::Add_Entry(const QString& device)
{
    // Skipping duplicates keeps one number per device.
    if (!entries_.contains(device)) entries_.append(device);
}

QString Port_Catalog::Entry_Name(int number) const
{
    // Numbers start at 1; 0 or one past the end gives an empty name, which Open_Number reports as
    // Not_Found.
    return number >= 1 && number <= entries_.size() ? entries_.at(number - 1) : QString();
}

int Port_Catalog::Port_Number_Of(int number) const
{
    // "COM12" is port 12; a device path carries no number of its own and goes by its place.
    static const QRegularExpression com_name(QStringLiteral("^COM([0-9]{1,3})$"), QRegularExpression::CaseInsensitiveOption);
    // COM7 in second place gives 7, while /dev/ttyUSB0 in second place gives 2.
    const QRegularExpressionMatch match = com_name.match(Entry_Name(number));
    return match.hasMatch() ? match.captured(1).toInt() : number;
}

Serial_Port::Open_Result Port_Catalog::Open_Number(int number)
{
    // Recorded before the attempt, so the choice stands even when opening fails.
    ComPortNumber_ = number;
    const QString device = Entry_Name(number);
    if (device.isEmpty()) return Serial_Port::Open_Result::Not_Found;
    return port_.Open(device);
}

bool Port_Catalog::Open_Port(int number, i18n::Language Language, QString* why)
{
    // An already open port is left alone, since reopening it would interrupt its use; the number
    // is still updated because the entry may have moved in a rescan.
    if (port_.Is_Open() && port_.Device() == Entry_Name(number)) {
        ComPortNumber_ = number;
        return true;
    }
    const Serial_Port::Open_Result result = Open_Number(number);
    if (result == Serial_Port::Open_Result::Opened) return true;
    if (why) *why = Describe_Open_Failure(result, Entry_Name(number), port_.Error_Text(), Language);
    return false;
}

Port_Catalog::Selection Port_Catalog::Select(int number, i18n::Language Language)
{
    // Unlike Open_Port, this closes even the port already in use, so picking the same entry again
    // opens it afresh.
    if (port_.Is_Open()) port_.Close();
    const Serial_Port::Open_Result result = Open_Number(number);
    Selection selection;
    selection.opened = result == Serial_Port::Open_Result::Opened;
    if (selection.opened) return selection;
    const QString n = QString::number(Port_Number_Of(number));
    if (i18n::Is_Chinese(Language)) {
        selection.title = QString::fromUtf8("通讯口设置错误");
        selection.message = QStringLiteral("Com") + n + QString::fromUtf8("口打开错误！请重新设置！");
    } else {
        selection.title = QStringLiteral("Warning");
        selection.message = QStringLiteral("The Com") + n + QStringLiteral(" can't open! Please select other one!");
    }
    // Say which device it was and why (held by another program, missing, not permitted).
    selection.message += QLatin1Char('\n') + Describe_Open_Failure(result, Entry_Name(number), port_.Error_Text(), Language);
    return selection;
}

QString Describe_Open_Failure(Serial_Port::Open_Result result, const QString& device, const QString& detail,
                              i18n::Language Language)
{
    using R = Serial_Port::Open_Result;
    static const i18n::Bilingual in_use{"%1 is in use by another program.", "%1 正被其他程序使用。"},
        missing{"%1 does not exist.", "%1 不存在。"},
        not_permitted{"No permission to open %1. On Linux, add your user to the serial-port group "
                      "(sudo usermod -aG dialout $USER), then log out and in again.",
                      "没有打开 %1 的权限。在 Linux 上请把用户加入串口组（sudo usermod -aG dialout $USER），然后重新登录。"},
        failed{"%1 could not be opened: %2", "%1 无法打开：%2"};
    switch (result) {
    case R::Opened:
        return {};
    case R::Already_Open:
        return in_use.Pick(Language).arg(device);
    case R::Not_Found:
        return missing.Pick(Language).arg(device);
    case R::Permission_Denied:
        return not_permitted.Pick(Language).arg(device);
    case R::Failed:
        break;
    }
    // Both texts go in through one arg call, so a %2 inside the device name is not mistaken for a
    // placeholder, as it could be with chained calls.
    return failed.Pick(Language).arg(device, detail);
}

}  // namespace comlink
