#include "config/Module_Info.h"
#include "link/Conversation.h"
#include "link/Tcp_Port.h"
#include "sim/In_Process_Port.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace sim;

namespace {
const QString Name = QStringLiteral("SIM");

// The demo's wiring: a registered in-process line opened by name through the tool's own port.
struct Registered_Line {
    Controller_Model controller;
    In_Process_Line line{controller};
    explicit Registered_Line(Model model) : controller(model, 1)
    {
        comlink::Register_In_Process_Port(Name, [this](QObject* parent) {
            return std::make_unique<In_Process_Port>(line, Name, parent);
        });
    }
    ~Registered_Line() { comlink::Register_In_Process_Port(Name, {}); }
};

std::optional<config::Identified> Identify(comlink::Serial_Port& port)
{
    comlink::Conversation line(port);
    std::optional<config::Identified> result;
    // The end of the identification deletes `ended`: its destroyed signal is what the test waits for.
    auto* ended = new QObject;
    QSignalSpy done(ended, &QObject::destroyed);
    config::Identify_Module(line, 1, [&](const config::Identified& m, const comlink::Transaction_Result&) {
        result = m;
        delete ended;
    });
    if (!result) done.wait(5000);
    return result;
}
}  // namespace

class Tst_In_Process_Port : public QObject {
    Q_OBJECT
private slots:
    void the_demo_line_answers_through_the_tools_port_at_line_speed()
    {
        for (const Model model : {Model::Amf, Model::Auto_Start}) {
            Registered_Line demo(model);
            comlink::Any_Port port;
            QCOMPARE(port.Open(Name), comlink::Serial_Port::Open_Result::Opened);
            QElapsedTimer clock;
            clock.start();
            const std::optional<config::Identified> found = Identify(port);
            QVERIFY(found);
            QCOMPARE(found->step, config::Identify_Step::Ok);
            QCOMPARE(found->identity.auto_start, model == Model::Auto_Start);
            // Two requests of 8 bytes and replies of 389 and 21 bytes: over 480 ms on a 9600-baud line.
            QVERIFY2(clock.elapsed() >= 480, qPrintable(QString::number(clock.elapsed())));
        }
    }

    void one_opener_at_a_time_and_no_reply_after_a_close()
    {
        Registered_Line demo(Model::Amf);
        comlink::Any_Port window, site;
        QCOMPARE(window.Open(Name), comlink::Serial_Port::Open_Result::Opened);
        QCOMPARE(site.Open(Name), comlink::Serial_Port::Open_Result::Already_Open);

        // A request written just before a close: its reply does not reach the next opening.
        QSignalSpy arrived(&window, &comlink::Serial_Port::Ready_Read);
        QVERIFY(window.Write(*comlink::Encode_Request(1, 3, 0, 28)));
        window.Close();
        QCOMPARE(site.Open(Name), comlink::Serial_Port::Open_Result::Opened);
        site.Close();
        QCOMPARE(window.Open(Name), comlink::Serial_Port::Open_Result::Opened);
        QSignalSpy later(&window, &comlink::Serial_Port::Ready_Read);
        QVERIFY(window.Write(*comlink::Encode_Request(1, 3, 0, 28)));
        QVERIFY(later.wait(2000));
        QCOMPARE(arrived.count(), 1);  // the one reply is the second request's
        QCOMPARE(window.Bytes_Waiting(), 5 + 2 * 28);

        // A name nobody registered is a serial device that is not there.
        comlink::Register_In_Process_Port(Name, {});
        comlink::Any_Port other;
        QVERIFY(other.Open(Name) != comlink::Serial_Port::Open_Result::Opened);
    }
};

QTEST_GUILESS_MAIN(Tst_In_Process_Port)
#include "tst_in_process_port.moc"
