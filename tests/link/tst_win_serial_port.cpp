/*
 * Checks how the Windows port code turns a port name into a device path and takes a serial number
 * out of a device instance id, then how opening an absent port fails. The first test needs only
 * strings; the second makes a real open attempt and so relies on the machine having no COM250.
 */
#include "link/Win_Serial_Port.h"

#include <QTest>

using namespace comlink;

class Tst_Win_Serial_Port : public QObject {
    Q_OBJECT
private slots:
    void port_names_and_adapter_serial_numbers()
    {
        QCOMPARE(Win32_Device_Path("COM3"), QStringLiteral("\\\\.\\COM3"));
        QCOMPARE(Win32_Device_Path("COM10"), QStringLiteral("\\\\.\\COM10"));
        // A name that already has the prefix must come back unchanged, not prefixed twice.
        QCOMPARE(Win32_Device_Path("\\\\.\\COM10"), QStringLiteral("\\\\.\\COM10"));
        const struct {
            const char* instance_id;
            const char* serial;
        } cases[] = {
            {"FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000", "VID_0403+PID_6001+A50285BIA"},
            {"USB\\VID_2341&PID_0043\\85736323838351F0A1C1", "VID_2341&PID_0043\\85736323838351F0A1C1"},
            // Made up from the USB socket: the same adapter elsewhere is another id.
            {"USB\\VID_067B&PID_2303\\5&2A8F6D1&0&3", ""},
            {"ACPI\\PNP0501\\1", "PNP0501\\1"},
            {"ROOT\\PORTS\\0000", "PORTS\\0000"},
            {"", ""},
            {"FTDIBUS\\COMPORT&VID_0403\\0000", ""},
        };
        // An empty expected text means that the id yields no usable number; a null QString
        // compares equal to it as well.
        for (const auto& c : cases) QCOMPARE(Serial_Number_In(c.instance_id), QString::fromLatin1(c.serial));
    }

    void a_missing_port_is_not_found_and_nothing_is_open()
    {
        Win_Serial_Port port;
        QCOMPARE(port.Open("COM250"), Serial_Port::Open_Result::Not_Found);
        QVERIFY(!port.Is_Open());
        // Write must report failure on a port that never opened, and the failed Open must leave a
        // reason to show.
        QVERIFY(!port.Write("x"));
        QVERIFY(!port.Error_Text().isEmpty());
    }
};

QTEST_GUILESS_MAIN(Tst_Win_Serial_Port)
#include "tst_win_serial_port.moc"
