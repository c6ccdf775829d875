#include "monitor/Csv_Log.h"

#include "files/Safe_File.h"

namespace monitor {

bool Csv_Log::Open(const QString& path)
{
    rows_ = 0;
    // Unbuffered: a row reaches the file in one write, and a failure is the system's own.
    path_ = path;
    return files::Open_Log(file_, path, &reason_);
}

QString Csv_Log::Error() const { return QStringLiteral("%1 cannot be written: %2").arg(path_, reason_); }

bool Csv_Log::Append(const Live_Report& report, bool auto_start, bool link_lost, const QDateTime& time)
{
    QByteArray text;
    if (file_.size() == 0) text += Csv_Header(auto_start).toUtf8() + '\n';
    text += Csv_Row(report, auto_start, link_lost, time).toUtf8() + '\n';
    if (!files::Append_Record(file_, text, &reason_)) return false;
    ++rows_;
    return true;
}

}  // namespace monitor
