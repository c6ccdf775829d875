#pragma once
#include "i18n/Language.h"
#include "link/FrameCodec.h"
#include "link/Prompter.h"
#include "link/Serial_Port.h"

#include <QObject>
#include <QTimer>

namespace comlink {

// How a transaction ended, for the traffic log and for messages that say what went wrong.
enum class Outcome { Ok, Timeout, Bad_Checksum, Short, Long, Not_Sent, Wrong_Echo, Exception, Closed };
constexpr int Outcome_Count = static_cast<int>(Outcome::Closed) + 1;

// What a failed transaction got, for its description.
struct Outcome_Detail {
    int received = 0;        // bytes that came
    int expected = 0;        // bytes the reply should have had
    int window_ms = 0;       // the reply window waited out
    int exception_code = 0;  // Exception: the code the module answered
    bool network = false;    // Closed: the line is a serial device server's connection
};

// "no reply within 1000 ms", "bad checksum", "12 bytes instead of 61", "the module answered
// exception 3 (illegal data value)", in the chosen language.
QString Describe_Outcome(Outcome outcome, const Outcome_Detail& detail, i18n::Language Language);

// The exception code of a valid Modbus exception reply to `function` (5 bytes: address,
// function | 0x80, code, CRC); 0 when the bytes are not one.
int Exception_Code(QByteArrayView reply, int function);

// Sees every frame the link sends and every reply it takes, with the transaction's outcome.
class Traffic_Observer {
public:
    virtual ~Traffic_Observer() = default;
    virtual void Sent(const QByteArray& frame) = 0;
    virtual void Received(const QByteArray& reply, Outcome outcome) = 0;
};

// The two transactions with the controller. Each sends one request and waits for the reply in a
// nested event loop that ends on the port's ready-read or on the one-shot reply timer, so the
// user interface stays alive and the idle tool uses no CPU.
//
// Transactions never overlap: while one waits, Busy() is true, Busy_Changed tells the windows to
// hold back, and a transaction started in the middle of another is refused at once without
// touching the port (Read returns false, WriteConfig_Value returns false without asking).
class Link : public QObject {
    Q_OBJECT
public:
    static constexpr int Default_Reply_Window_Ms = 1000;

    Link(Serial_Port& port, Prompter& prompter, int reply_window_ms = Default_Reply_Window_Ms,
         QObject* parent = nullptr);

    void Set_Language(i18n::Language Language) { language_ = Language; }
    // Fast writes: a write counts as done as soon as its echo is complete and equal to what was sent
    // (a different echo is a failed write), then the line rests `settle_ms` before the next request.
    // Off (the default), every write waits out the whole reply window, as documented.
    static constexpr int Default_Settle_Ms = 20;
    void Set_Fast_Write(bool fast, int settle_ms = Default_Settle_Ms)
    {
        fast_write_ = fast;
        settle_ms_ = settle_ms;
    }

    // The reply window; a scan of the line uses a short one.
    void Set_Reply_Window(int ms) { reply_window_ms_ = ms; }
    int Reply_Window() const { return reply_window_ms_; }
    // Null for none: then tracing costs nothing.
    void Set_Observer(Traffic_Observer* observer) { observer_ = observer; }

    // How the last read or write ended.
    Outcome Last_Outcome() const { return last_outcome_; }
    // Whether the last write's echo came damaged (wrong length, checksum or content) rather than not
    // at all: on a line with several controllers, their echoes collide.
    bool Last_Echo_Damaged() const;
    // The last failure in words, in the link's language.
    QString Last_Failure_Text() const;

    // Function 1, 3 or 17. True when a reply of the expected length with a valid checksum arrived;
    // ReplyBuffer then holds it. ComCount 255 stands for the 384-byte configuration block.
    bool Read(int Ats_Addr, int Ats_Func, int Ats_Start_Addr, qint64 Byte_Count, int ComCount);

    // Function 5 or 6. True when the controller answered with exactly 8 bytes; after a failure the
    // user is asked Retry/Cancel until success or Cancel (false). A Retry opens a vanished port again.
    bool WriteConfig_Value(int Ats_Addr, int Ats_Func, int Ats_Start_Addr, qint64 Byte_Count);

    const QByteArray& ReplyBuffer() const { return ReplyBuffer_; }
    bool RxTimedOut() const { return RxTimedOut_; }
    bool Busy() const { return busy_; }

signals:
    void Busy_Changed(bool busy);

private:
    enum class Wait_End { On_Count, Full_Window };
    void Wait_For_Reply(Wait_End end, int expected);
    void Set_Busy(bool busy);
    bool Send(const std::optional<QByteArray>& frame);
    bool Write_Attempt(const std::optional<QByteArray>& frame);
    void Finish(Outcome outcome, const QByteArray& reply, int expected);
    Outcome Failure_Of(const QByteArray& waiting, int expected, int function) const;
    void Rest(int ms);

    Serial_Port& port_;
    Prompter& prompter_;
    int reply_window_ms_;
    i18n::Language language_ = i18n::Language::English;
    QTimer Rxd_Timer;
    QByteArray ReplyBuffer_;
    bool RxTimedOut_ = false;
    bool busy_ = false;
    Traffic_Observer* observer_ = nullptr;
    Outcome last_outcome_ = Outcome::Ok;
    bool fast_write_ = false;
    int settle_ms_ = Default_Settle_Ms;
    Outcome_Detail last_detail_;
};

}  // namespace comlink
