#pragma once
#include "link/FrameCodec.h"
#include "link/Prompter.h"
#include "link/Serial_Port.h"

#include <QObject>
#include <QTimer>

namespace comlink {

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

    void Set_Language(const QString& Language) { language_ = Language; }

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

    Serial_Port& port_;
    Prompter& prompter_;
    int reply_window_ms_;
    QString language_;
    QTimer Rxd_Timer;
    QByteArray ReplyBuffer_;
    bool RxTimedOut_ = false;
    bool busy_ = false;
};

}  // namespace comlink
