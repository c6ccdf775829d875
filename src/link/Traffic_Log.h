#pragma once
#include "i18n/Language.h"
#include "link/Conversation.h"

#include <QFile>
#include <QObject>

#include <array>

namespace comlink {

// The traffic log: each request and reply as one timestamped line of hex with its direction and
// the transaction's outcome, appended to a file (to share with support) and offered to a window;
// a count of each outcome. Attached to a link only while someone looks, so that it costs nothing
// otherwise.
class Traffic_Log final : public QObject, public Traffic_Observer {
    Q_OBJECT
public:
    using QObject::QObject;

    // Appends to `path` from now on; false with `error` set when it cannot be opened.
    bool Open_File(const QString& path, QString* error);
    bool Has_File() const { return file_.isOpen(); }

    void Sent(const QByteArray& frame) override { Log_Sent(frame, {}); }
    void Received(const QByteArray& reply, Outcome outcome) override { Log_Received(reply, outcome, {}); }
    // The same for another line: its lines begin with its port.
    void Log_Sent(const QByteArray& frame, const QString& port);
    void Log_Received(const QByteArray& reply, Outcome outcome, const QString& port);

    int Count(Outcome outcome) const { return counts_[static_cast<int>(outcome)]; }
    // "ok 3, timeout 0, bad CRC 0, short 0, long 0", in the chosen language.
    QString Counts_Text(i18n::Language Language = {}) const;

signals:
    void Logged(const QString& line);
    // The file could not take a line (a full disk): said once, with the system's reason; the log
    // goes on in the window, the work goes on.
    void File_Failed(const QString& why);

private:
    void Write(const QString& line);
    QFile file_;
    QString path_;
    std::array<int, Outcome_Count> counts_{};
    bool file_failed_ = false;
};

// Another line's requests and replies, in the same log: each of its lines names its port
// ("2026-12-13T10:00:00.000 /dev/ttyUSB1 TX 01 03 …"); the line the log belongs to is not named.
class Port_Traffic final : public Traffic_Observer {
public:
    Port_Traffic(Traffic_Log& log, QString port) : log_(log), port_(std::move(port)) {}
    void Sent(const QByteArray& frame) override { log_.Log_Sent(frame, port_); }
    void Received(const QByteArray& reply, Outcome outcome) override { log_.Log_Received(reply, outcome, port_); }

private:
    Traffic_Log& log_;
    QString port_;
};

// The log line's word for an outcome: "ok", "timeout", "bad CRC", "short", "long".
QString Outcome_Word(Outcome outcome);

}  // namespace comlink
