#include "link/Conversation.h"

#include "i18n/Language.h"
#include "link/Tcp_Port.h"

#include <QScopedValueRollback>

namespace comlink {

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

bool Is_Foreign_Reply(QByteArrayView reply, QByteArrayView request)
{
    if (request.size() < 2 || !Has_Valid_Crc(reply)) return false;
    const uint8_t to = static_cast<uint8_t>(request[0]);
    const uint8_t function = static_cast<uint8_t>(request[1]);
    const uint8_t from = static_cast<uint8_t>(reply[0]);
    const uint8_t answered = static_cast<uint8_t>(reply[1]) & 0x7F;
    return (to != Broadcast_Address && from != to) || answered != function;
}

QString Describe_Outcome(Outcome outcome, const Outcome_Detail& detail, i18n::Language Language)
{
    static const i18n::Bilingual ok{"ok", "正常"}, timeout{"no reply within %1 ms", "%1 ms内无应答"},
        checksum{"bad checksum", "校验错误"}, count{"%1 bytes instead of %2", "收到%1字节，应为%2字节"},
        not_sent{"not sent: the port is not open", "未发送：端口未打开"},
        wrong_echo{"the echo differs from the request", "回显与请求不符"},
        exception{"the module answered exception %1 (%2)", "模块应答异常%1（%2）"},
        server_closed{"the serial device server closed the connection", "串口服务器关闭了连接"},
        other_controller{"a reply from another controller (address %1)", "来自另一台控制器的应答（地址%1）"},
        other_function{"a reply to another request (function %1)", "应答的是另一个请求（功能码%1）"},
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
    case Outcome::Foreign:
        if (detail.from_address != detail.to_address && detail.to_address != Broadcast_Address)
            return other_controller.Pick(Language).arg(detail.from_address);
        return other_function.Pick(Language).arg(detail.from_function);
    case Outcome::Not_Sent: break;
    }
    if (!detail.port_error.isEmpty()) return not_sent.Pick(Language) + QStringLiteral(" (%1)").arg(detail.port_error);
    return not_sent.Pick(Language);
}


bool Echo_Damaged(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Bad_Checksum:
    case Outcome::Short:
    case Outcome::Long:
    case Outcome::Wrong_Echo: return true;
    default: return false;
    }
}

Conversation::Conversation(Serial_Port& port, int reply_window_ms, QObject* parent)
    : QObject(parent), port_(port), reply_window_ms_(reply_window_ms)
{
    window_.setSingleShot(true);
    window_.setTimerType(Qt::PreciseTimer);
    window_.callOnTimeout(this, &Conversation::Window_Ended);
    next_start_.setSingleShot(true);
    next_start_.callOnTimeout(this, &Conversation::Send_Next);
    look_.setSingleShot(true);
    look_.setTimerType(Qt::PreciseTimer);  // never early: the reply cannot be whole before
    look_.callOnTimeout(this, &Conversation::Look);
    settle_.setSingleShot(true);
    settle_.callOnTimeout(this, [this] {
        resting_ = false;
        Start_Next();
    });
    connect(&port_, &Serial_Port::Ready_Read, this, &Conversation::Reply_Came);
    connect(&port_, &Serial_Port::Lost, this, [this] {
        // The transaction under way ends; those waiting for a connection that failed are not sent.
        if (current_) Evaluate();
        else Start_Next();
    });
    connect(&port_, &Serial_Port::Connected, this, &Conversation::Start_Next);
}

void Conversation::Read(int address, int function, int start, qint64 count, Transaction_Done done, int window_ms)
{
    Transaction t;
    t.window_ms = window_ms;
    t.frame = Encode_Request(address, function, start, count);
    t.read = true;
    t.expected = Expected_Reply_Length(function, count);
    t.end_on_count = true;
    t.done = std::move(done);
    Enqueue(std::move(t));
}

void Conversation::Read_Block(int address, int start, qint64 count, Transaction_Done done)
{
    Transaction t;
    t.frame = Encode_Request(address, Function::Read_Holding_Registers, start, count);
    t.read = true;
    t.block = true;
    t.expected = Config_Block_Length;
    t.end_on_count = true;
    t.done = std::move(done);
    Enqueue(std::move(t));
}

void Conversation::Write(int address, int function, int start, qint64 value, Transaction_Done done)
{
    Transaction t;
    t.frame = Encode_Request(address, function, start, value);
    t.read = false;
    t.expected = Write_Echo_Length;
    t.end_on_count = fast_write_;
    t.done = std::move(done);
    Enqueue(std::move(t));
}

void Conversation::Enqueue(Transaction transaction)
{
    queue_.push_back(std::move(transaction));
    Start_Next();
}

void Conversation::Start_Next()
{
    // What a callback queues goes out once it has returned — or from a loop the callback itself runs
    // while it waits, which must not stall the line.
    if (completing_) return Send_Next_From_Event_Loop();
    Send_Next();
}

void Conversation::Send_Next_From_Event_Loop()
{
    if (!next_start_.isActive()) next_start_.start(0);
}

void Conversation::Send_Next()
{
    // A port still connecting (a serial device server) sends nothing yet: Connected or Lost goes on.
    if (current_ || resting_ || queue_.empty() || port_.Is_Connecting()) return;
    const QScopedValueRollback sending(sending_, true);
    current_ = std::move(queue_.front());
    queue_.pop_front();
    if (current_->window_ms <= 0) current_->window_ms = reply_window_ms_;
    window_ran_out_ = false;
    // Whatever waits now is a late reply to an earlier request: it must never pass for this one's.
    port_.Clear();
    if (!current_->frame || !port_.Is_Open() || !port_.Write(*current_->frame)) {
        port_.Clear();  // a frame that cannot be encoded or a port that is not open: nothing is sent
        Complete(Outcome::Not_Sent, {});
        return;
    }
    if (observer_) observer_->Sent(*current_->frame);
    window_.start(current_->window_ms);
    Reply_Came();  // a port may have the reply already
}

void Conversation::Reply_Came()
{
    if (!current_) return;
    const qint64 waiting = port_.Bytes_Waiting();
    if (current_->end_on_count && waiting == current_->expected) return Evaluate();
    // A module that refuses the request says so in five bytes: no need to wait out the window.
    if (waiting == Exception_Reply_Length && !current_->block && Exception_Came(port_.Peek_All())) return Evaluate();
    if (waiting >= current_->expected) return;  // too long: the window judges what came
    const int to_come = current_->expected - static_cast<int>(waiting);
    // Until the reply can be whole the line is not watched: it is looked at once when the reply's own
    // bytes can have come, counted from now (a refusal is whole by then too). Not counting the
    // request's own time on the line keeps the look from ever coming after the reply: a line that
    // takes the request at once (a simulator) may answer that much sooner.
    if (!current_->looked && port_.Rest()) {
        look_.start(static_cast<int>(to_come * Byte_Time_Ms));
        return;
    }
    // Then one wake for the rest; while fewer bytes than a refusal's came (a module slow to answer),
    // first when a refusal can be in (a block has no early end).
    const bool refusal_to_come = !current_->block && waiting < Exception_Reply_Length;
    port_.Wake_After(refusal_to_come ? Exception_Reply_Length - static_cast<int>(waiting) : to_come);
}

void Conversation::Look()
{
    if (!current_) return;
    current_->looked = true;
    port_.Take_Held_Back();
    Reply_Came();
}

bool Conversation::Exception_Came(const QByteArray& waiting) const
{
    return Exception_Code(waiting, static_cast<uint8_t>(current_->frame->at(1))) != 0 &&
           !Is_Foreign_Reply(waiting, *current_->frame);
}

void Conversation::Window_Ended()
{
    window_ran_out_ = true;
    port_.Take_Held_Back();  // a short reply, or one that is still coming, is judged by what came
    if (current_) Evaluate();
}

void Conversation::Evaluate()
{
    window_.stop();
    look_.stop();
    if (current_->read) Evaluate_Read();
    else Evaluate_Write();
}

void Conversation::Evaluate_Read()
{
    const int expected = current_->expected;
    const QByteArray waiting = port_.Peek_All();
    // Another module's whole frame is never taken for this one's reply, whatever its length.
    if (!current_->block && Is_Foreign_Reply(waiting, *current_->frame)) {
        port_.Clear();
        Complete(Outcome::Foreign, waiting);
        return;
    }
    if (waiting.size() != expected) {
        // Left for the next transaction to clear; the traffic log sees what came.
        Complete(Failure_Of(waiting, expected), waiting);
        return;
    }
    port_.Take_All();  // taken; whatever follows it is cleared before the next request
    const bool valid = current_->block ? Accept_Read_Reply(waiting, Config_Block_Count) : Has_Valid_Crc(waiting);
    Complete(valid ? Outcome::Ok : Outcome::Bad_Checksum, waiting);
}

void Conversation::Evaluate_Write()
{
    const QByteArray reply = port_.Peek_All();
    const QByteArray frame = *current_->frame;
    const bool foreign = Is_Foreign_Reply(reply, frame);
    bool echoed = reply.size() == Write_Echo_Length && !foreign;
    Outcome outcome = echoed ? Outcome::Ok : foreign ? Outcome::Foreign : Failure_Of(reply, Write_Echo_Length);
    const bool fast = current_->end_on_count;
    if (echoed && fast && reply != frame) {
        echoed = false;
        outcome = Outcome::Wrong_Echo;
    }
    port_.Clear();
    // The controller stores the value meanwhile: the next request waits out the settling time.
    if (echoed && fast && settle_ms_ > 0) {
        resting_ = true;
        settle_.start(settle_ms_);
    }
    Complete(outcome, reply);
}

Outcome Conversation::Failure_Of(const QByteArray& waiting, int expected) const
{
    if (waiting.isEmpty()) return port_.Is_Open() ? Outcome::Timeout : Outcome::Closed;
    if (Exception_Came(waiting)) return Outcome::Exception;
    return waiting.size() < expected ? Outcome::Short : Outcome::Long;
}

void Conversation::Complete(Outcome outcome, const QByteArray& reply)
{
    Transaction done = std::move(*current_);
    current_.reset();
    Transaction_Result result;
    result.outcome = outcome;
    result.reply = reply;
    const bool network = Tcp_Port::Is_Tcp_Address(port_.Device());
    // A connection to a serial device server that failed says why (its open returned before).
    result.detail = Outcome_Detail{static_cast<int>(reply.size()), done.expected, done.window_ms,
                                   outcome == Outcome::Exception ? static_cast<uint8_t>(reply[2]) : 0, network,
                                   outcome == Outcome::Not_Sent && network ? port_.Error_Text() : QString()};
    if (done.frame) result.detail.to_address = static_cast<uint8_t>(done.frame->at(0));
    if (outcome == Outcome::Foreign) {
        result.detail.from_address = static_cast<uint8_t>(reply[0]);
        result.detail.from_function = static_cast<uint8_t>(reply[1]);
    }
    if (observer_ && outcome != Outcome::Not_Sent) observer_->Received(reply, outcome);
    completing_ = true;  // what the callback queues is sent after it has returned
    if (done.done) done.done(result);
    completing_ = false;
    if (queue_.empty()) return;
    // A transaction that ended while being sent (nothing sent, or its reply already there) ends
    // within Send_Next: the next one starts from the event loop, so that a queue of transactions
    // that cannot be sent never nests. Otherwise it starts now, without a round of the event loop.
    if (sending_) return Send_Next_From_Event_Loop();
    next_start_.stop();
    Send_Next();
}

}  // namespace comlink
