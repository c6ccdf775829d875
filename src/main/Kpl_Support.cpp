#include "main/Kpl_Support.h"

#include "link/Port_Catalog.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace kpl {

QTextStream& Out()
{
    static QTextStream out(stdout);
    return out;
}

QTextStream& Err()
{
    static QTextStream err(stderr);
    return err;
}

int Fail(const QString& what)
{
    Err() << "kpl: " << what << Qt::endl;
    return Exit_Failure;
}

int Usage_Error(const QString& what)
{
    Err() << "kpl: " << what << Qt::endl;
    return Exit_Usage;
}

bool Session::Reopen()
{
    return port.Is_Open() || port.Open(device) == comlink::Serial_Port::Open_Result::Opened;
}

int Open_Session(const Options& options, Session& session)
{
    if (options.ports.isEmpty()) return Usage_Error(QStringLiteral("this command needs --port PATH"));
    session.device = options.ports.first();
    const auto result = session.port.Open(session.device);
    if (result != comlink::Serial_Port::Open_Result::Opened)
        return Fail(comlink::Describe_Open_Failure(result, session.device, session.port.Error_Text()));
    session.link.Set_Language(options.Language);
    return Exit_Ok;
}

QString Where(const Options& options)
{
    return QStringLiteral("address %1 on %2").arg(options.address).arg(options.ports.value(0));
}

namespace {
int signal_fds[2] = {-1, -1};
void On_Signal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(signal_fds[0], &c, 1);
}
}  // namespace

void On_Interrupt(QObject* context, std::function<void()> on_interrupt)
{
    if (signal_fds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, signal_fds) != 0) return;
    std::signal(SIGINT, On_Signal);
    std::signal(SIGTERM, On_Signal);
    auto* notifier = new QSocketNotifier(signal_fds[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [on_interrupt = std::move(on_interrupt)] {
        char c;
        [[maybe_unused]] const ssize_t n = ::read(signal_fds[1], &c, 1);
        on_interrupt();
    });
}

}  // namespace kpl
