#include "link/Traffic_Log.h"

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
    case Outcome::Not_Sent: break;
    }
    return QStringLiteral("not sent");
}

bool Traffic_Log::Open_File(const QString& path, QString* error)
{
    file_.setFileName(path);
    if (file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return true;
    if (error) *error = QStringLiteral("%1 cannot be written: %2").arg(path, file_.errorString());
    return false;
}

void Traffic_Log::Sent(const QByteArray& frame)
{
    Write(QStringLiteral("TX %1").arg(QString::fromLatin1(frame.toHex(' ')).toUpper()));
}

void Traffic_Log::Received(const QByteArray& reply, Outcome outcome)
{
    ++counts_[static_cast<int>(outcome)];
    const QString bytes = reply.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(reply.toHex(' ')).toUpper();
    Write(QStringLiteral("RX %1 [%2]").arg(bytes, Outcome_Word(outcome)));
}

QString Traffic_Log::Counts_Text() const
{
    QStringList parts;
    for (Outcome o : {Outcome::Ok, Outcome::Timeout, Outcome::Bad_Checksum, Outcome::Short, Outcome::Long})
        parts << QStringLiteral("%1 %2").arg(Outcome_Word(o)).arg(Count(o));
    return parts.join(QStringLiteral(", "));
}

void Traffic_Log::Write(const QString& text)
{
    const QString line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + text;
    if (file_.isOpen() && !file_failed_) {
        const QByteArray bytes = line.toUtf8() + '\n';
        if (file_.write(bytes) != bytes.size() || !file_.flush()) {
            file_failed_ = true;
            emit File_Failed(QStringLiteral("%1 cannot be written: %2").arg(file_.fileName(), file_.errorString()));
        }
    }
    emit Logged(line);
}

}  // namespace comlink
