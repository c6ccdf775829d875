/*
 * Turns the callback-style conversation on the line into calls that return a result. Read and
 * WriteConfig_Value mark the link busy, start the transaction through Wait_For and stay in its
 * nested event loop until the callback delivers. Wait_For also keeps the result in last_, which
 * the failure queries read afterwards.
 */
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
    : QObject(parent), port_(port), prompter_(prompter), line_(port, reply_window_ms)
{
}

void Link::Set_Busy(bool busy)
{
    if (busy_ == busy) return;
    busy_ = busy;
    emit Busy_Changed(busy);
}

Transaction_Result Link::Wait_For(const std::function<void(Transaction_Done)>& start)
{
    std::optional<Transaction_Result> result;
    QEventLoop loop;
    start([&](const Transaction_Result& r) {
        result = r;
        loop.quit();
    });
    // The callback may already have run inside start; a quit before exec has no effect, so
    // entering the loop then would wait for a second callback.
    if (!result) loop.exec();
    last_ = *result;
    return *result;
}

QString Link::Last_Failure_Text() const { return Describe_Outcome(last_.outcome, last_.detail, language_); }

bool Link::Last_Echo_Damaged() const { return Echo_Damaged(last_.outcome); }

bool Link::Read(int Ats_Addr, int Ats_Func, int Ats_Start_Addr, qint64 Byte_Count, int ComCount)
{
    // Must come before the scope: a refused call that built one would clear the busy flag on
    // leaving, while the first transaction still waits.
    if (busy_) return false;
    Busy_Scope scope([this](bool b) { Set_Busy(b); });
    const Transaction_Result result = Wait_For([&](Transaction_Done done) {
        line_.Read(Ats_Addr, Ats_Func, Ats_Start_Addr, Byte_Count, ComCount, std::move(done));
    });
    if (!result.Ok()) return false;
    // Replaced only on success, so after a failed read the buffer still holds the earlier reply.
    ReplyBuffer_ = result.reply;
    return true;
}

bool Link::WriteConfig_Value(int Ats_Addr, int Ats_Func, int Ats_Start_Addr, qint64 Byte_Count)
{
    if (busy_) return false;
    // Spans the whole loop, so other transactions are also refused while the Retry/Cancel question
    // is open.
    Busy_Scope scope([this](bool b) { Set_Busy(b); });
    for (;;) {
        const Transaction_Result result = Wait_For([&](Transaction_Done done) {
            line_.Write(Ats_Addr, Ats_Func, Ats_Start_Addr, Byte_Count, std::move(done));
        });
        if (result.Ok()) return true;
        if (!prompter_.Retry_Cancel(Write_Error_Title.Pick(language_), Communication_Failure.Pick(language_)))
            return false;
        // A device that vanished meanwhile (an adapter pulled and plugged back) is opened again for the retry.
        if (!port_.Is_Open() && !port_.Device().isEmpty()) port_.Reopen();
    }
}

}  // namespace comlink
