/*
 * Turns requests and replies into timestamped hex lines, counts replies by outcome and hands each
 * line to the file and to listeners. Log_Sent and Log_Received build the text and both end in
 * Write, which adds the time, appends to the file if one is open and emits Logged. A failed append
 * stops file output but not the signal, so a window keeps receiving lines.
 */
#include "link/Traffic_Log.h"

#include "files/Safe_File.h"

#include <QDateTime>

namespace comlink {

QString Outcome_Word(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Ok: return QStringLiteral("ok");
    case Outcome::Timeout: return QStringLiteral("timeout");
    case Outcome::Bad_Checksum: return QStringLiteral("bad CRC");
    case Outcome::Short: return QStringLiteral("short");
    case Outcome::Long: return QStringLiteral("long");
    case Outcome::Wrong_Echo: return QStringLiteral("wrong echo");
    case Outcome::Exception: return QStringLiteral("exception");
    case Outcome::Closed: return QStringLiteral("closed");
    case Outcome::Foreign: return QStringLiteral("foreign");
    case Outcome::Not_Sent: break;
    }
    return QStringLiteral("not sent");
}

// path_ is kept for the message Write gives if a later append fails; error may be null.
bool Traffic_Log::Open_File(const QString& path, QString* error)
{
    QString reason;
    path_ = path;
    if (files::Open_Log(file_, path, &reason)) return true;
    if (error) *error = QStringLiteral("%1 cannot be written: %2").arg(path, reason);
    return false;
}

namespace {
QString Port_Prefix(const QString& port) { return port.isEmpty() ? QString() : port + QLatin1Char(' '); }
}  // namespace

void Traffic_Log::Log_Sent(const QByteArray& frame, const QString& port)
{
    Write(Port_Prefix(port) + QStringLiteral("TX %1").arg(QString::fromLatin1(frame.toHex(' ')).toUpper()));
}

// An empty reply is shown as "-", so a timeout without bytes reads "RX - [timeout]". Foreign needs
// at least one byte, since reply[0] is taken as the sender's address: C8 is shown as 200.
void Traffic_Log::Log_Received(const QByteArray& reply, Outcome outcome, const QString& port)
{
    ++counts_[static_cast<int>(outcome)];
    const QString bytes = reply.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(reply.toHex(' ')).toUpper();
    // A valid frame of another module names its sender, so a shared line's trace tells who spoke.
    const QString word = outcome == Outcome::Foreign
                             ? QStringLiteral("a reply from another controller (address %1)").arg(static_cast<uint8_t>(reply[0]))
                             : Outcome_Word(outcome);
    Write(Port_Prefix(port) + QStringLiteral("RX %1 [%2]").arg(bytes, word));
}

QString Traffic_Log::Counts_Text(i18n::Language Language) const
{
    static const i18n::Bilingual words[] = {{"ok", "成功"}, {"timeout", "超时"}, {"bad CRC", "校验错误"},
                                            {"short", "过短"}, {"long", "过长"}};
    // Same order as words, since one index serves both; outcomes outside these five are counted
    // but not shown.
    const Outcome counted[] = {Outcome::Ok, Outcome::Timeout, Outcome::Bad_Checksum, Outcome::Short, Outcome::Long};
    QStringList parts;
    for (int i = 0; i < 5; ++i) parts << QStringLiteral("%1 %2").arg(words[i].Pick(Language)).arg(Count(counted[i]));
    return parts.join(i18n::Is_Chinese(Language) ? QStringLiteral("，") : QStringLiteral(", "));
}

void Traffic_Log::Write(const QString& text)
{
    const QString line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + text;
    if (file_.isOpen() && !file_failed_) {
        QString reason;
        if (!files::Append_Record(file_, line.toUtf8() + '\n', &reason)) {
            // Set before the signal, so that a handler that logs again neither retries the file
            // nor repeats the report.
            file_failed_ = true;
            emit File_Failed(QStringLiteral("%1 cannot be written: %2").arg(path_, reason));
        }
    }
    emit Logged(line);
}

}  // namespace comlink
