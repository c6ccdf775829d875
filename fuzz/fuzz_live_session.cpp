// A live session (connection, ticks, a remote command) over a port whose replies the input decides.
// The simulated controller answers every request; the input tells, request by request, whether its
// reply arrives as it is, altered with a valid checksum, damaged, not at all, or replaced by other
// bytes. Whatever comes, every report line is a JSON object that parses, and the session stays
// consistent.
#include "Fuzz_Check.h"
#include "common/Fake_Serial_Port.h"
#include "link/Conversation.h"
#include "monitor/Live_Report.h"
#include "monitor/Poll_Cycle.h"
#include "sim/Controller_Model.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>

namespace {
// The input, read a byte at a time; once it is used up, every reply arrives as it is.
class Script {
public:
    Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Done() const { return at_ >= size_; }
    uint8_t Next() { return Done() ? 0 : data_[at_++]; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

QByteArray Reply_For(Script& script, const QByteArray& reply)
{
    switch (script.Next() % 5) {
    case 0: return reply;
    case 1: {  // another content with a valid checksum
        QByteArray altered = reply.size() >= 2 ? reply.first(reply.size() - 2) : reply;
        const int at = script.Next();
        if (!altered.isEmpty()) altered[at % altered.size()] = static_cast<char>(script.Next());
        return comlink::With_Crc(altered);
    }
    case 2: {  // damaged on the way
        QByteArray damaged = reply;
        const int at = script.Next();
        if (!damaged.isEmpty()) damaged[at % damaged.size()] ^= static_cast<char>(script.Next() | 1);
        return damaged;
    }
    case 3: return {};  // nothing
    default: {
        QByteArray other;
        for (int n = script.Next() % 72; n > 0 && !script.Done(); --n) other += static_cast<char>(script.Next());
        return other;
    }
    }
}

// Runs one step of the session to its end: the scripted replies drive it.
void Run(monitor::Poll_Cycle& poll, void (monitor::Poll_Cycle::*step)())
{
    QEventLoop loop;
    QObject::connect(&poll, &monitor::Poll_Cycle::Finished, &loop, &QEventLoop::quit);
    QMetaObject::invokeMethod(&poll, step, Qt::QueuedConnection);
    loop.exec();
}

void Check_Report(const monitor::Poll_Cycle& poll, i18n::Language language)
{
    const monitor::Live_State& state = poll.State();
    const monitor::Live_Report report = monitor::Describe_Live_State(state, language);
    const QByteArray line = monitor::Json_Members(state, report, QDateTime::currentDateTimeUtc()).Text();
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(line, &error);
    FUZZ_CHECK(error.error == QJsonParseError::NoError);
    FUZZ_CHECK(parsed.isObject());
    // Written straight, the line is what Qt's own writer makes of it, byte for byte.
    FUZZ_CHECK(parsed.toJson(QJsonDocument::Compact) == line);
    FUZZ_CHECK(!line.contains('\n'));
    for (const monitor::Reported_Reading& reading : report.readings) {
        FUZZ_CHECK(!reading.key.isEmpty());
        if (state.link_lost) FUZZ_CHECK(!reading.number.has_value());  // nothing current while the link is lost
    }
    const QString row = monitor::Csv_Row(report, state.auto_start, state.link_lost, QDateTime::currentDateTimeUtc());
    FUZZ_CHECK(!row.contains(QLatin1Char('\n')) || row.indexOf(QLatin1Char('\n')) == row.size() - 1);
    monitor::Plain_Lines(report, state.lists, language);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_live_session";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    Script script(data, size);
    const uint8_t setup = script.Next();
    const sim::Model kind = setup & 1 ? sim::Model::Auto_Start : sim::Model::Amf;
    const i18n::Language language = setup & 2 ? i18n::Language::Chinese : i18n::Language::English;
    sim::Controller_Model controller(kind, 1, setup);

    Fake_Serial_Port port;
    port.Open(QStringLiteral("scripted"));
    port.respond = [&](const QByteArray& frame) {
        const QByteArray reply = Reply_For(script, controller.Handle(frame).value_or(QByteArray()));
        if (!reply.isEmpty()) port.Deliver_Later(reply, 0);
    };
    comlink::Conversation line(port, 3);
    monitor::Poll_Cycle poll(line);
    poll.Set_Language(language);
    poll.reopen_port = [&] { return port.Is_Open(); };

    std::vector<bool> connected;
    QObject::connect(&poll, &monitor::Poll_Cycle::Connected, [&](bool found) { connected.push_back(found); });
    Run(poll, &monitor::Poll_Cycle::Connect);
    const bool identified = poll.Module_Found();
    FUZZ_CHECK(connected.size() == 1 && connected[0] == identified);
    if (identified && (setup & 4)) FUZZ_CHECK(poll.Queue_Command(1 + (setup >> 3) % 4));
    for (int tick = 0; tick < 4; ++tick) {
        Run(poll, &monitor::Poll_Cycle::Tick);
        FUZZ_CHECK(!poll.Busy() && line.Idle());
        if (poll.State().link_lost) FUZZ_CHECK(!poll.Link_Lost_Reason().isEmpty());  // a lost link says why
        Check_Report(poll, language);
    }
    return 0;
}
