#pragma once
#include "i18n/Language.h"
#include "link/Conversation.h"

#include <QSignalSpy>

#include <memory>
#include <optional>

// A test's hand on a line: runs one transaction and waits for its end (a signal), then keeps what
// came, so a test reads as the steps of a conversation.
class Waiting_Line {
public:
    explicit Waiting_Line(comlink::Serial_Port& port, int reply_window_ms = comlink::Conversation::Default_Reply_Window_Ms)
        : line_(port, reply_window_ms)
    {
    }
    comlink::Conversation& Line() { return line_; }

    bool Read(int address, int function, int start, qint64 count)
    {
        Wait([&](comlink::Transaction_Done done) { line_.Read(address, function, start, count, std::move(done)); });
        if (last_.Ok()) reply_ = last_.reply;
        return last_.Ok();
    }
    bool Read_Block(int address, int start, qint64 count)
    {
        Wait([&](comlink::Transaction_Done done) { line_.Read_Block(address, start, count, std::move(done)); });
        if (last_.Ok()) reply_ = last_.reply;
        return last_.Ok();
    }
    // One write, no retry: retrying is the caller's policy.
    bool Write(int address, int function, int start, qint64 value)
    {
        Wait([&](comlink::Transaction_Done done) { line_.Write(address, function, start, value, std::move(done)); });
        return last_.Ok();
    }
    const QByteArray& Reply() const { return reply_; }
    comlink::Outcome Last_Outcome() const { return last_.outcome; }
    QString Last_Failure_Text(i18n::Language Language = i18n::Language::English) const
    {
        return comlink::Describe_Outcome(last_.outcome, last_.detail, Language);
    }
    bool Window_Ran_Out() const { return line_.Window_Ran_Out(); }

private:
    template <class Start>
    void Wait(Start start)
    {
        // The transaction's end deletes `ended`: its destroyed signal is what the test waits for.
        const auto result = std::make_shared<std::optional<comlink::Transaction_Result>>();
        auto* ended = new QObject;
        QSignalSpy done(ended, &QObject::destroyed);
        start([result, ended](const comlink::Transaction_Result& r) {
            *result = r;
            delete ended;
        });
        if (!*result) done.wait(60000);
        last_ = result->value_or(comlink::Transaction_Result{});  // never ended: counts as not sent
    }

    comlink::Conversation line_;
    comlink::Transaction_Result last_;
    QByteArray reply_;
};
