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

bool Link::Read(int Ats_Addr, int Ats_Func, int Ats_Start_Addr, qint64 Byte_Count, int ComCount)
{
    if (busy_) return false;
    Busy_Scope scope([this](bool b) { Set_Busy(b); });

    const int expected = Expected_Length(ComCount);
    if (!Send(Encode_Request(Ats_Addr, Ats_Func, Ats_Start_Addr, Byte_Count))) return false;
    Wait_For_Reply(Wait_End::On_Count, expected);
    if (port_.Bytes_Waiting() != expected) return false;  // left for the next transaction to clear

    ReplyBuffer_ = port_.Take_All();
    if (Accept_Read_Reply(ReplyBuffer_, ComCount)) return true;
    port_.Clear();
    return false;
}

bool Link::Send(const std::optional<QByteArray>& frame)
{
    Rxd_Timer.stop();
    port_.Clear();
    if (frame && port_.Is_Open() && port_.Write(*frame)) return true;
    port_.Clear();  // a frame that cannot be encoded or a port that is not open: nothing is sent
    return false;
}

bool Link::Write_Attempt(const std::optional<QByteArray>& frame)
{
    if (!Send(frame)) return false;
    // A write always waits out the whole window; an early echo does not end it.
    Wait_For_Reply(Wait_End::Full_Window, Write_Echo_Length);
    const bool echoed = port_.Bytes_Waiting() == Write_Echo_Length;
    if (echoed) Rxd_Timer.stop();
    port_.Clear();
    return echoed;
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
        if (!port_.Is_Open() && !port_.Device().isEmpty()) port_.Open(port_.Device());
    }
}

}  // namespace comlink
