/*
 * Checks the port catalog and the texts for a failed open, without real hardware. Table_Port
 * stands in for the serial port: each test fills its table of answers, gives the catalog device
 * names, and scans, opens or selects by position, counted from 1. The catalog drives the same port
 * object that the test holds, so the test reads the effect of a call from Is_Open and the opens
 * counter. The last test calls Describe_Open_Failure directly and needs no port.
 */
#include "common/Fake_Serial_Port.h"
#include "i18n/Language.h"
#include "link/Port_Catalog.h"
#include "link/Serial_Device.h"

#include <QRegularExpression>
#include <QTest>

using namespace comlink;

// A port whose devices answer Open by a table.
class Table_Port final : public Serial_Port {
public:
    QHash<QString, Open_Result> devices;
    Open_Result Open(const QString& device) override
    {
        // A device left out of the table is missing, so a test lists only the ports that exist.
        const Open_Result r = devices.value(device, Open_Result::Not_Found);
        // A refused Open also ends an earlier open: open_ follows the latest answer, so the port
        // is never left open on the previous device.
        open_ = r == Open_Result::Opened;
        device_ = open_ ? device : QString();
        ++opens;
        return r;
    }
    // Keeps device_, so Device() still names the last opened port after a close; only a failed
    // Open empties it.
    void Close() override { open_ = false; }
    bool Is_Open() const override { return open_; }
    QString Device() const override { return device_; }
    bool Write(const QByteArray&) override { return open_; }
    qint64 Bytes_Waiting() const override { return 0; }
    QByteArray Take_All() override { return {}; }
    QByteArray Peek_All() const override { return {}; }
    void Clear() override {}
    QString Error_Text() const override { return QStringLiteral("no such device"); }
    // Counts every attempt, refused ones included, so a test can tell a port that was kept from
    // one that was reopened.
    int opens = 0;

private:
    bool open_ = false;
    QString device_;
};

class Tst_Port_Catalog : public QObject {
    Q_OBJECT
private slots:
    void scan_lists_free_and_held_ports_only()
    {
        Table_Port port;
        port.devices = {{"/dev/ttyS0", Serial_Port::Open_Result::Opened},
                        {"/dev/ttyUSB0", Serial_Port::Open_Result::Already_Open},
                        {"/dev/ttyUSB1", Serial_Port::Open_Result::Permission_Denied}};
        Port_Catalog catalog(port);
        // Here /dev/ttyS1 is not in the table and answers Not_Found. It drops out like the denied
        // /dev/ttyUSB1, and the two left keep the candidates' order.
        catalog.Set_Candidates({"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0", "/dev/ttyUSB1"});
        catalog.Scan_Ports();
        QCOMPARE(catalog.Entries(), (QStringList{"/dev/ttyS0", "/dev/ttyUSB0"}));
        QVERIFY(!port.Is_Open());  // probing leaves nothing open
    }

    void empty_catalog_opens_nothing()
    {
        Table_Port port;
        Port_Catalog catalog(port);
        catalog.Scan_Ports();
        QVERIFY(catalog.Entries().isEmpty());
        // With no entries, position 1 is already past the end; the call must return false and
        // leave the port closed.
        QVERIFY(!catalog.Open_Port(1, i18n::Language::English));
        QVERIFY(!port.Is_Open());
    }

    void choosing_a_held_port_says_so_and_stays_closed()
    {
        Table_Port port;
        port.devices = {{"/dev/ttyS0", Serial_Port::Open_Result::Opened},
                        {"/dev/ttyUSB0", Serial_Port::Open_Result::Already_Open}};
        Port_Catalog catalog(port);
        catalog.Set_Candidates({"/dev/ttyS0", "/dev/ttyUSB0"});
        catalog.Scan_Ports();
        QVERIFY(catalog.Select(1, i18n::Language::English).opened);
        QVERIFY(port.Is_Open());
        // The first port is open at this point, so the failed choice must also give that one up,
        // not fall back to it.
        const auto held = catalog.Select(2, i18n::Language::English);
        QVERIFY(!held.opened);
        QVERIFY(!port.Is_Open());
        QCOMPARE(held.title, QStringLiteral("Warning"));
        // Com2 is the position in the list, not a device name, which is why the device path is
        // looked for separately.
        QVERIFY(held.message.startsWith(QStringLiteral("The Com2 can't open! Please select other one!")));
        QVERIFY(held.message.contains(QStringLiteral("/dev/ttyUSB0")));
        const auto zh = catalog.Select(2, i18n::Language::Chinese);
        QCOMPARE(zh.title, QStringLiteral("通讯口设置错误"));
        QVERIFY(zh.message.startsWith(QStringLiteral("Com2口打开错误！请重新设置！")));
    }

    void open_port_keeps_an_open_port_and_reselect_reopens_it()
    {
        Table_Port port;
        port.devices = {{"/dev/ttyS0", Serial_Port::Open_Result::Opened}};
        Port_Catalog catalog(port);
        catalog.Add_Entry("/dev/ttyS0");
        QVERIFY(catalog.Open_Port(1, i18n::Language::English));
        // Taken after the first open, so only the later calls are measured: Open_Port again adds
        // 0, Select adds exactly 1.
        const int opens = port.opens;
        QVERIFY(catalog.Open_Port(1, i18n::Language::English));
        QCOMPARE(port.opens, opens);
        QVERIFY(catalog.Select(1, i18n::Language::English).opened);
        QCOMPARE(port.opens, opens + 1);
        QCOMPARE(catalog.ComPortNumber(), 1);
    }

    void permission_message_says_how_to_fix_it()
    {
        const QString text = Describe_Open_Failure(Serial_Port::Open_Result::Permission_Denied, "/dev/ttyUSB0", {},
                                                   i18n::Language::English);
        QVERIFY(text.contains(QStringLiteral("dialout")));
        // In the window's language, whatever the reason.
        for (const auto result : {Serial_Port::Open_Result::Already_Open, Serial_Port::Open_Result::Not_Found,
                                  Serial_Port::Open_Result::Permission_Denied, Serial_Port::Open_Result::Failed}) {
            const QString chinese = Describe_Open_Failure(result, "COM3", "busy", i18n::Language::Chinese);
            // One character from U+4E00 to U+9FFF is enough to show that the text is Chinese,
            // while the device name must survive unchanged.
            QVERIFY2(chinese.contains("COM3") && chinese.contains(QRegularExpression("[\\x{4e00}-\\x{9fff}]")), qPrintable(chinese));
        }
    }
};

QTEST_GUILESS_MAIN(Tst_Port_Catalog)
#include "tst_port_catalog.moc"
