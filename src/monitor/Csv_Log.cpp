#include "monitor/Csv_Log.h"

#include "files/Safe_File.h"

namespace monitor {

bool Csv_Log::Open(const QString& path)
{
    rows_ = 0;
    // Unbuffered: a row reaches the file in one write, and a failure is the system's own.
    return files::Open_Log(file_, path, &reason_);
}

QString Csv_Log::Error() const { return QStringLiteral("%1 cannot be written: %2").arg(file_.fileName(), reason_); }

bool Csv_Log::Append(const Live_Report& report, bool auto_start, bool link_lost, const QDateTime& time)
{
    QByteArray text;
    if (file_.size() == 0) text += Csv_Header(auto_start).toUtf8() + '\n';
    text += Csv_Row(report, auto_start, link_lost, time).toUtf8() + '\n';
    const qint64 before = file_.size();
    // A short write is followed by another for the rest, which goes through or fails with the
    // system's reason (no space, file too large); then what part of the row went in is cut off again.
    for (qint64 written = 0; written < text.size();) {
        const qint64 n = file_.write(text.constData() + written, text.size() - written);
        if (n <= 0) {
            reason_ = file_.errorString();
            file_.resize(before);
            return false;
        }
        written += n;
    }
    ++rows_;
    return true;
}

}  // namespace monitor
