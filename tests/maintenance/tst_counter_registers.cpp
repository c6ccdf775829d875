#include "maintenance/Counter_Registers.h"

#include <QTest>

using namespace maintenance;
using W = std::vector<Register_Write>;

class Tst_Counter_Registers : public QObject {
    Q_OBJECT
private slots:
    void packed_values()
    {
        QCOMPARE(*Run_Time_Writes("1234", "56"), (W{{5, 0x0012}, {6, 0x3456}}));
        QCOMPARE(*Run_Time_Writes("5", "7"), (W{{5, 0x0000}, {6, 0x0507}}));
        QCOMPARE(*Energy_Writes("12345678"), (W{{3, 0x1234}, {4, 0x5678}}));
        QCOMPARE(*Clock_Writes(QDateTime(QDate(2009, 6, 15), QTime(8, 30, 45))), (W{{0, 0x4530}, {1, 0x0815}, {2, 0x0609}}));
        // More than the counters hold is refused before anything is written.
        QVERIFY(Run_Time_Writes("999999", "59"));
        QVERIFY(!Run_Time_Writes("1000000", "0"));
        QVERIFY(!Run_Time_Writes("12", "60"));
        QVERIFY(Energy_Writes("99999999"));
        QVERIFY(!Energy_Writes("100000000"));
    }

    void registers_read_back_as_numbers()
    {
        // What the writes set decodes back to the number written; a digit that is not decimal is no number.
        const W run = *Run_Time_Writes("123456", "59");
        QCOMPARE(Run_Time_Minutes(run[0].value, run[1].value), 123456 * 60 + 59);
        const W energy = *Energy_Writes("12345678");
        QCOMPARE(Energy_Kwh(energy[0].value, energy[1].value), 12345678);
        const QDateTime when(QDate(2031, 2, 3), QTime(4, 5, 6));
        const W clock = *Clock_Writes(when);
        QVERIFY(Clock_Time(clock[0].value, clock[1].value, clock[2].value) == (Wall_Clock_Time{when.date(), when.time()}));
        QVERIFY(!Run_Time_Minutes(0x00A0, 0x0000));
        QVERIFY(!Energy_Kwh(0x0000, 0x000F));
        QVERIFY(!Clock_Time(0x0000, 0x0000, 0x1309));  // month 13
        QVERIFY(!Clock_Time(0x6000, 0x0001, 0x0109));  // second 60
    }

    void what_cannot_be_written()
    {
        QVERIFY(!Run_Time_Writes("12", ""));  // an empty minutes field never shifts the hours
        QVERIFY(!Run_Time_Writes("", "5"));
        QVERIFY(!Energy_Writes(""));
        QVERIFY(!Clock_Writes(QDateTime(QDate(2100, 1, 1), QTime(0, 0))));
        QVERIFY(!Clock_Writes(QDateTime(QDate(1999, 12, 31), QTime(23, 59))));
    }
};

QTEST_GUILESS_MAIN(Tst_Counter_Registers)
#include "tst_counter_registers.moc"
