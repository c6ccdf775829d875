#include "link/Link.h"

#include "i18n/Language.h"
#include "link/Tcp_Port.h"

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

namespace {
QString Exception_Name(int code, i18n::Language Language)
{
    struct Name {
        int code;
        i18n::Bilingual text;
    };
    static const Name names[] = {
        {1, {"illegal function", "非法功能"}},
        {2, {"illegal data address", "非法数据地址"}},
        {3, {"illegal data value", "非法数据值"}},
        {4, {"device failure", "设备故障"}},
        {5, {"acknowledge", "已确认"}},
        {6, {"device busy", "设备忙"}},
        {8, {"memory parity error", "存储奇偶校验错误"}},
        {10, {"gateway path unavailable", "网关路径不可用"}},
        {11, {"gateway target did not respond", "网关目标无应答"}},
    };
    for (const Name& n : names)
        if (n.code == code) return n.text.Pick(Language);
    static const i18n::Bilingual unknown{"unknown code", "未知代码"};
    return unknown.Pick(Language);
}
}  // namespace

int Exception_Code(QByteArrayView reply, int function)
{
    if (reply.size() != 5 || static_cast<uint8_t>(reply[1]) != ((function | 0x80) & 0xFF)) return 0;
    if (With_Crc(reply.first(3).toByteArray()) != reply) return 0;
    return static_cast<uint8_t>(reply[2]);
}

QString Describe_Outcome(Outcome outcome, const Outcome_Detail& detail, i18n::Language Language)
{
    static const i18n::Bilingual ok{"ok", "正常"}, timeout{"no reply within %1 ms", "%1 ms内无应答"},
        checksum{"bad checksum", "校验错误"}, count{"%1 bytes instead of %2", "收到%1字节，应为%2字节"},
        not_sent{"not sent: the port is not open", "未发送：端口未打开"},
        wrong_echo{"the echo differs from the request", "回显与请求不符"},
        exception{"the module answered exception %1 (%2)", "模块应答异常%1（%2）"},
        server_closed{"the serial device server closed the connection", "串口服务器关闭了连接"},
        port_gone{"the port went away (the adapter was unplugged?)", "端口已断开（适配器被拔出？）"};
    switch (outcome) {
    case Outcome::Ok: return ok.Pick(Language);
    case Outcome::Timeout: return timeout.Pick(Language).arg(detail.window_ms);
    case Outcome::Bad_Checksum: return checksum.Pick(Language);
    case Outcome::Short:
    case Outcome::Long: return count.Pick(Language).arg(detail.received).arg(detail.expected);
    case Outcome::Wrong_Echo: return wrong_echo.Pick(Language);
    case Outcome::Exception:
        return exception.Pick(Language).arg(detail.exception_code).arg(Exception_Name(detail.exception_code, Language));
    case Outcome::Closed: return (detail.network ? server_closed : port_gone).Pick(Language);
    case Outcome::Not_Sent: break;
    }
    return not_sent.Pick(Language);
}

QString Link::Last_Failure_Text() const { return Describe_Outcome(last_outcome_, last_detail_, language_); }

bool Link::Last_Echo_Damaged() const
{
    switch (last_outcome_) {
    case Outcome::Bad_Checksum:
    case Outcome::Short:
    case Outcome::Long:
    case Outcome::Wrong_Echo: return true;
    default: return false;
    }
}

void Link::Finish(Outcome outcome, const QByteArray& reply, int expected)
{
    last_outcome_ = outcome;
    last_detail_ = Outcome_Detail{static_cast<int>(reply.size()), expected, reply_window_ms_,
                                  outcome == Outcome::Exception ? static_cast<uint8_t>(reply[2]) : 0,
                                  Tcp_Port::Is_Tcp_Address(port_.Device())};
    if (observer_ && outcome != Outcome::Not_Sent) observer_->Received(reply, outcome);
}

Outcome Link::Failure_Of(const QByteArray& waiting, int expected, int function) const
{
    if (waiting.isEmpty()) return port_.Is_Open() ? Outcome::Timeout : Outcome::Closed;
    if (Exception_Code(waiting, function)) return Outcome::Exception;
    return waiting.size() < expected ? Outcome::Short : Outcome::Long;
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
    if (port_.Bytes_Waiting() != expected) {
        // Left for the next transaction to clear; the traffic log sees what came.
        const QByteArray partial = port_.Peek_All();
        Finish(Failure_Of(partial, expected, Ats_Func), partial, expected);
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
    const QByteArray reply = port_.Peek_All();
    bool echoed = reply.size() == Write_Echo_Length;
    if (echoed) Rxd_Timer.stop();
    const int function = frame ? static_cast<uint8_t>(frame->at(1)) : 0;
    Outcome outcome = echoed ? Outcome::Ok : Failure_Of(reply, Write_Echo_Length, function);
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
