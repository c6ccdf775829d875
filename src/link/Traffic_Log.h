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

    void Sent(const QByteArray& frame) override;
    void Received(const QByteArray& reply, Outcome outcome) override;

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
    std::array<int, Outcome_Count> counts_{};
    bool file_failed_ = false;
};

// The log line's word for an outcome: "ok", "timeout", "bad CRC", "short", "long".
QString Outcome_Word(Outcome outcome);

}  // namespace comlink
