// What the poll costs before it decodes or prints anything: the same event loop, port and
// conversation as `kpl monitor`, reading the measurement registers and the status coils of the
// controller at address 1 once a second and throwing the replies away. bench/run measures its CPU
// per read beside kpl's and mbpoll's, to show how much of kpl's cost is the loop and the line.
//   kpl_bench_floor PORT
#include "link/Conversation.h"
#include "link/Tcp_Port.h"
#include "monitor/Poll_Requests.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");  // as kpl runs
    QCoreApplication application(argc, argv);
    if (argc < 2) return 2;
    comlink::Any_Port port;
    if (port.Open(QString::fromLocal8Bit(argv[1])) != comlink::Serial_Port::Open_Result::Opened) {
        std::fprintf(stderr, "kpl_bench_floor: cannot open %s\n", argv[1]);
        return 1;
    }
    comlink::Conversation line(port);
    QTimer tick;
    tick.callOnTimeout([&] {
        if (!line.Idle()) return;
        for (const monitor::Read_Request r : {monitor::Measurement_Request(false), monitor::Status_Request(false)})
            line.Read(1, r.function, r.start, r.count, [](const comlink::Transaction_Result&) {});
    });
    tick.start(1000);
    return QCoreApplication::exec();
}
