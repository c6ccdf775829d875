#pragma once
#include "i18n/Language.h"
#include "link/Conversation.h"
#include "link/Prompter.h"
#include "link/Serial_Port.h"

#include <QObject>

namespace comlink {

// The two transactions with the controller for callers that wait for their result: each goes
// through the line's conversation and is waited for in a nested event loop, so the user interface
// stays alive and the idle tool uses no CPU. Callers that can take their result in a callback use
// Line() directly and wait for nothing.
//
// Transactions never overlap: while one waits, Busy() is true, Busy_Changed tells the windows to
// hold back, and a transaction started in the middle of another is refused at once without
// touching the port (Read returns false, WriteConfig_Value returns false without asking).
class Link : public QObject {
    Q_OBJECT
public:
    static constexpr int Default_Reply_Window_Ms = Conversation::Default_Reply_Window_Ms;
    Link(Serial_Port& port, Prompter& prompter, int reply_window_ms = Default_Reply_Window_Ms,
         QObject* parent = nullptr);
    void Set_Language(i18n::Language Language) { language_ = Language; }
    // Fast writes: a write counts as done as soon as its echo is complete and equal to what was sent
    // (a different echo is a failed write), then the line rests `settle_ms` before the next request.
    // Off (the default), every write waits out the whole reply window, as documented.
    static constexpr int Default_Settle_Ms = Conversation::Default_Settle_Ms;
    void Set_Fast_Write(bool fast, int settle_ms = Default_Settle_Ms) { line_.Set_Fast_Write(fast, settle_ms); }
    // The reply window; a scan of the line uses a short one.
    void Set_Reply_Window(int ms) { line_.Set_Reply_Window(ms); }
    int Reply_Window() const { return line_.Reply_Window(); }
    // Null for none: then tracing costs nothing.
    void Set_Observer(Traffic_Observer* observer) { line_.Set_Observer(observer); }
    // The line's conversation, for callers that take results in callbacks.
    Conversation& Line() { return line_; }
    // How the last read or write ended.
    Outcome Last_Outcome() const { return last_.outcome; }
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
    // Whether the last transaction waited out its whole reply window.
    bool RxTimedOut() const { return line_.Window_Ran_Out(); }
    bool Busy() const { return busy_; }
signals:
    void Busy_Changed(bool busy);
private:
    Transaction_Result Wait_For(const std::function<void(Transaction_Done)>& start);
    void Set_Busy(bool busy);
    Serial_Port& port_;
    Prompter& prompter_;
    Conversation line_;
    i18n::Language language_ = i18n::Language::English;
    QByteArray ReplyBuffer_;
    bool busy_ = false;
    Transaction_Result last_;
};
}  // namespace comlink
