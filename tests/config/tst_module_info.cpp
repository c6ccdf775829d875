/*
 * Checks the version, date and model texts shown for a controller module. Data rows supply raw
 * bytes, which one test plants in a blank reply before comparing both decoded texts. The model
 * name is checked apart, since it takes just a flag and a language.
 */
#include "config/Module_Info.h"
#include "i18n/Language.h"

#include <QTest>

using namespace config;

class Tst_Module_Info : public QObject {
    Q_OBJECT
private slots:
    void texts_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<QString>("version_text");
        QTest::addColumn<QString>("date_text");
        // The four version rows fit one reading: drop each byte's leading zero, join the digits
        // and take the last two as decimals. So 01 05 gives 15 and V0.15, while 10 05 gives 105
        // and V1.05.
        QTest::newRow("1.35") << QByteArray::fromHex("0135") << QByteArray::fromHex("20081225") << "V1.35" << "2008-12-25";
        QTest::newRow("0.20") << QByteArray::fromHex("0200") << QByteArray::fromHex("20080525") << "V0.20" << "2008-5-25";
        QTest::newRow("1.05") << QByteArray::fromHex("1005") << QByteArray::fromHex("20090101") << "V1.05" << "2009-1-1";
        QTest::newRow("0.15") << QByteArray::fromHex("0105") << QByteArray::fromHex("19990930") << "V0.15" << "1999-9-30";
    }
    void texts()
    {
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, date);
        QFETCH(QString, version_text);
        QFETCH(QString, date_text);
        QByteArray reply(21, '\0');
        // Each replacement is as long as the bytes it replaces, so the date still lands at offset
        // 11.
        reply.replace(5, 2, version);
        reply.replace(11, 4, date);
        QCOMPARE(Version_Text(reply), version_text);
        QCOMPARE(Date_Text(reply), date_text);
    }

    void model_texts()
    {
        QCOMPARE(Module_Type_Text(true, i18n::Language::English), QStringLiteral("Auto Start Module"));
        QCOMPARE(Module_Type_Text(false, i18n::Language::English), QStringLiteral("AMF Module"));
        QCOMPARE(Module_Type_Text(true, i18n::Language::Chinese), QStringLiteral("自起动模块"));
        QCOMPARE(Module_Type_Text(false, i18n::Language::Chinese), QStringLiteral("市电检测自起动模块"));
    }
};

QTEST_GUILESS_MAIN(Tst_Module_Info)
#include "tst_module_info.moc"
