#pragma once
#include "i18n/Language.h"
#include "link/FrameCodec.h"
#include "link/Serial_Port.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>

namespace comlink {

// How a transaction ended, for the traffic log and for messages that say what went wrong.
// Foreign: a whole, valid frame from another address or for another function than the request's.
enum class Outcome { Ok, Timeout, Bad_Checksum, Short, Long, Not_Sent, Wrong_Echo, Exception, Closed, Foreign };
constexpr int Outcome_Count = static_cast<int>(Outcome::Foreign) + 1;
// What a failed transaction got, for its description.
struct Outcome_Detail {
    int received = 0;        // bytes that came
    int expected = 0;        // bytes the reply should have had
    int window_ms = 0;       // the reply window waited out
    int exception_code = 0;  // Exception: the code the module answered
    bool network = false;    // Closed: the line is a serial device server's connection
    QString port_error;      // Not_Sent: why the port is not open, when it said
    int from_address = 0;    // Foreign: the address and function the frame came with
    int from_function = 0;
    int to_address = 0;      // the address the request went to
};

// "no reply within 1000 ms", "bad checksum", "12 bytes instead of 61", "the module answered
// exception 3 (illegal data value)", in the chosen language.
QString Describe_Outcome(Outcome outcome, const Outcome_Detail& detail, i18n::Language Language);
// The exception code of a valid Modbus exception reply to `function` (5 bytes: address,
// function | 0x80, code, CRC); 0 when the bytes are not one.
int Exception_Code(QByteArrayView reply, int function);
// Whether a whole frame with a valid CRC came from another address or for another function than
// `request` asked (an exception reply answers its function | 0x80; a broadcast is answered by any).
bool Is_Foreign_Reply(QByteArrayView reply, QByteArrayView request);

// Whether a write's echo came damaged (wrong length, checksum or content) rather than not at all: on a
// line with several controllers, their echoes collide.
bool Echo_Damaged(Outcome outcome);

// Sees every frame the line sends and every reply it takes, with the transaction's outcome.
class Traffic_Observer {
public:
    virtual ~Traffic_Observer() = default;
    virtual void Sent(const QByteArray& frame) = 0;
    virtual void Received(const QByteArray& reply, Outcome outcome) = 0;
};

// What a transaction brought: the reply (for a read, the whole accepted reply; for a failure,
// what came), and how it ended.
struct Transaction_Result {
    Outcome outcome = Outcome::Not_Sent;
    QByteArray reply;
    Outcome_Detail detail;
    bool Ok() const { return outcome == Outcome::Ok; }
};
using Transaction_Done = std::function<void(const Transaction_Result&)>;

// The conversation on one line: a queue of transactions, each sent when the line is free and
// completed by its reply or by the reply window's timer, through signals — nothing waits in a
// loop of its own. The result goes to the transaction's callback; what to do about a failure (ask,
// retry, give up) is the caller's choice.
//
// On the wire: a request clears whatever came late for an earlier one; a read ends on exactly the
// byte count its request implies (an overshoot waits out the window and fails) and is checked by
// its CRC, address and function or, for the raw configuration block, its additive checksum; a
// complete exception reply ends any transaction at once; a documented write waits out the whole
// window and counts as answered by any 8-byte echo that is not another module's valid frame; a fast
// write ends on a complete echo, which must equal the request, and then the line rests a moment
// before the next request.
//
// Transactions of one line never overlap; separate lines (separate conversations) are independent.
class Conversation : public QObject {
    Q_OBJECT
public:
    static constexpr int Default_Reply_Window_Ms = 1000;
    static constexpr int Default_Settle_Ms = 20;

    explicit Conversation(Serial_Port& port, int reply_window_ms = Default_Reply_Window_Ms, QObject* parent = nullptr);

    Serial_Port& Port() { return port_; }
    // Applies to the transactions sent from now on.
    void Set_Reply_Window(int ms) { reply_window_ms_ = ms; }
    int Reply_Window() const { return reply_window_ms_; }
    void Set_Fast_Write(bool fast, int settle_ms = Default_Settle_Ms)
    {
        fast_write_ = fast;
        settle_ms_ = settle_ms;
    }
    // Null for none: then tracing costs nothing.
    void Set_Observer(Traffic_Observer* observer) { observer_ = observer; }

    // Function 1, 3 or 17; the reply's length follows from the request. `window_ms`, when given, is
    // this read's own reply window (a scan asks with a short one).
    void Read(int address, int function, int start, qint64 count, Transaction_Done done, int window_ms = 0);
    // The configuration block: a function-3 request whose reply is the raw 384-byte block.
    void Read_Block(int address, int start, qint64 count, Transaction_Done done);
    // Function 5 or 6.
    void Write(int address, int function, int start, qint64 value, Transaction_Done done);

    // No transaction under way or waiting.
    bool Idle() const { return !current_ && queue_.empty() && !resting_; }
    // Whether the last transaction's reply window ran out (rather than its reply ending it).
    bool Window_Ran_Out() const { return window_ran_out_; }

private:
    struct Transaction {
        std::optional<QByteArray> frame;
        bool read = true;
        bool block = false;  // the raw configuration block: no address, function or CRC
        int expected = 0;
        bool end_on_count = true;
        int window_ms = 0;  // 0: the line's window when it is sent
        bool looked = false;  // at the line, once its reply could be whole
        Transaction_Done done;
    };
    void Enqueue(Transaction transaction);
    void Start_Next();
    void Send_Next();
    void Send_Next_From_Event_Loop();  // once, however often asked before it runs
    void Reply_Came();
    void Look();
    void Window_Ended();
    void Evaluate();
    void Evaluate_Read();
    void Evaluate_Write();
    void Complete(Outcome outcome, const QByteArray& reply);
    Outcome Failure_Of(const QByteArray& waiting, int expected) const;
    bool Exception_Came(const QByteArray& waiting) const;

    Serial_Port& port_;
    int reply_window_ms_;
    bool fast_write_ = false;
    int settle_ms_ = Default_Settle_Ms;
    Traffic_Observer* observer_ = nullptr;
    std::deque<Transaction> queue_;
    std::optional<Transaction> current_;
    QTimer window_;
    QTimer look_;  // when the reply can be whole
    QTimer settle_;
    bool resting_ = false;
    bool completing_ = false;
    bool sending_ = false;  // within Send_Next
    QTimer next_start_;      // a Send_Next from the event loop
    bool window_ran_out_ = false;
};

}  // namespace comlink
