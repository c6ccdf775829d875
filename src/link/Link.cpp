#include "link/Link.h"

#include "i18n/Language.h"

#include <QEventLoop>

#include <functional>

namespace comlink {

namespace {
const i18n::Bilingual Write_Error_Title{"Write error", "写入错误"};
const i18n::Bilingual Communication_Failure{"Communication failure!", "通讯失败！"};

class Busy_Scope {
public:
    explicit Busy_Scope(std::function<void(bool)> set) : set_(std::move(set)) { set_(true); }
    ~Busy_Scope() { set_(false); }

private:
    std::function<void(bool)> set_;
};
}  // namespace

Link::Link(Serial_Port& port, Prompter& prompter, int reply_window_ms, QObject* parent)
    : QObject(parent), port_(port), prompter_(prompter), reply_window_ms_(reply_window_ms)
{
    Rxd_Timer.setSingleShot(true);
    Rxd_Timer.setTimerType(Qt::PreciseTimer);
    connect(&Rxd_Timer, &QTimer::timeout, this, [this] { RxTimedOut_ = true; });
    // Created running with 400 ms, as the reply window's timer always was; its first expiry only
    // marks the (not yet started) window as expired. Every transaction sets its own interval.
    Rxd_Timer.start(400);
}

void Link::Set_Busy(bool busy)
{
    if (busy_ == busy) return;
    busy_ = busy;
    emit Busy_Changed(busy);
}

void Link::Wait_For_Reply(Wait_End end, int expected)
{
    Rxd_Timer.start(reply_window_ms_);
    RxTimedOut_ = false;
    // Like the controller's own tools, the wait ends only on exactly the expected count: a reply
    // that overshoots it waits out the window and then fails.
    const auto complete = [&] { return end == Wait_End::On_Count && port_.Bytes_Waiting() == expected; };
    if (complete()) return;
    QEventLoop loop;
    connect(&Rxd_Timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(&port_, &Serial_Port::Lost, &loop, &QEventLoop::quit);
    connect(&port_, &Serial_Port::Ready_Read, &loop, [&] {
        if (complete()) loop.quit();
    });
    loop.exec();
}

QString Describe_Outcome(Outcome outcome, int received, int expected, int window_ms, const QString& Language)
{
    static const i18n::Bilingual ok{"ok", "正常"}, timeout{"no reply within %1 ms", "%1 ms内无应答"},
        checksum{"bad checksum", "校验错误"}, count{"%1 bytes instead of %2", "收到%1字节，应为%2字节"},
        not_sent{"not sent: the port is not open", "未发送：端口未打开"},
        wrong_echo{"the echo differs from the request", "回显与请求不符"};
    switch (outcome) {
    case Outcome::Ok: return ok.Pick(Language);
    case Outcome::Timeout: return timeout.Pick(Language).arg(window_ms);
    case Outcome::Bad_Checksum: return checksum.Pick(Language);
    case Outcome::Short:
    case Outcome::Long: return count.Pick(Language).arg(received).arg(expected);
    case Outcome::Wrong_Echo: return wrong_echo.Pick(Language);
    case Outcome::Not_Sent: break;
    }
    return not_sent.Pick(Language);
}

QString Link::Last_Failure_Text() const
{
    return Describe_Outcome(last_outcome_, last_received_, last_expected_, reply_window_ms_, language_);
}

void Link::Finish(Outcome outcome, const QByteArray& reply, int expected)
{
    last_outcome_ = outcome;
    last_received_ = static_cast<int>(reply.size());
    last_expected_ = expected;
    if (observer_ && outcome != Outcome::Not_Sent) observer_->Received(reply, outcome);
}

bool Link::Read(int Ats_Addr, int Ats_Func, int Ats_Start_Addr, qint64 Byte_Count, int ComCount)
{
    if (busy_) return false;
    Busy_Scope scope([this](bool b) { Set_Busy(b); });

    const int expected = Expected_Length(ComCount);
    if (!Send(Encode_Request(Ats_Addr, Ats_Func, Ats_Start_Addr, Byte_Count))) {
        Finish(Outcome::Not_Sent, {}, expected);
        return false;
    }
    Wait_For_Reply(Wait_End::On_Count, expected);
    const qint64 waiting = port_.Bytes_Waiting();
    if (waiting != expected) {
        // Left for the next transaction to clear; the traffic log sees what came.
        const QByteArray partial = observer_ ? port_.Peek_All() : QByteArray(static_cast<int>(waiting), '\0');
        Finish(waiting == 0 ? Outcome::Timeout : waiting < expected ? Outcome::Short : Outcome::Long, partial, expected);
        return false;
    }

    ReplyBuffer_ = port_.Take_All();
    if (Accept_Read_Reply(ReplyBuffer_, ComCount)) {
        Finish(Outcome::Ok, ReplyBuffer_, expected);
        return true;
    }
    Finish(Outcome::Bad_Checksum, ReplyBuffer_, expected);
    port_.Clear();
    return false;
}

bool Link::Send(const std::optional<QByteArray>& frame)
{
    Rxd_Timer.stop();
    // Whatever waits now is a late reply to an earlier request: it must never pass for this one's.
    port_.Clear();
    if (frame && port_.Is_Open() && port_.Write(*frame)) {
        if (observer_) observer_->Sent(*frame);
        return true;
    }
    port_.Clear();  // a frame that cannot be encoded or a port that is not open: nothing is sent
    return false;
}

bool Link::Write_Attempt(const std::optional<QByteArray>& frame)
{
    if (!Send(frame)) {
        Finish(Outcome::Not_Sent, {}, Write_Echo_Length);
        return false;
    }
    // The documented write waits out the whole window, an early echo or not; a fast write ends on
    // a complete echo and then checks it against the request.
    Wait_For_Reply(fast_write_ ? Wait_End::On_Count : Wait_End::Full_Window, Write_Echo_Length);
    const qint64 waiting = port_.Bytes_Waiting();
    bool echoed = waiting == Write_Echo_Length;
    if (echoed) Rxd_Timer.stop();
    const QByteArray reply = observer_ || fast_write_ ? port_.Peek_All() : QByteArray(static_cast<int>(waiting), '\0');
    Outcome outcome = echoed ? Outcome::Ok : waiting == 0 ? Outcome::Timeout : waiting < Write_Echo_Length ? Outcome::Short : Outcome::Long;
    if (echoed && fast_write_ && reply != *frame) {
        echoed = false;
        outcome = Outcome::Wrong_Echo;
    }
    Finish(outcome, reply, Write_Echo_Length);
    port_.Clear();
    if (echoed && fast_write_ && settle_ms_ > 0) Rest(settle_ms_);
    return echoed;
}

void Link::Rest(int ms)
{
    // The controller stores the value meanwhile; the window stays alive, nothing spins.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool Link::WriteConfig_Value(int Ats_Addr, int Ats_Func, int Ats_Start_Addr, qint64 Byte_Count)
{
    if (busy_) return false;
    Busy_Scope scope([this](bool b) { Set_Busy(b); });

    const std::optional<QByteArray> frame = Encode_Request(Ats_Addr, Ats_Func, Ats_Start_Addr, Byte_Count);
    for (;;) {
        if (Write_Attempt(frame)) return true;
        if (!prompter_.Retry_Cancel(Write_Error_Title.Pick(language_), Communication_Failure.Pick(language_)))
            return false;
        // A device that vanished meanwhile (an adapter pulled and plugged back) is opened again for the retry.
        if (!port_.Is_Open() && !port_.Device().isEmpty()) port_.Reopen();
    }
}

}  // namespace comlink
