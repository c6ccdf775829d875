#include "monitor/Csv_Log.h"

#include "files/Safe_File.h"

namespace monitor {

bool Csv_Log::Open(const QString& path)
{
    rows_ = 0;
    header_mismatch_ = false;
    // Unbuffered: a row reaches the file in one write, and a failure is the system's own.
    path_ = path;
    return files::Open_Log(file_, path, &reason_);
}

bool Csv_Log::Header_Matches(const QByteArray& header)
{
    // An older log is appended to only when its columns are the same: rows of another model (or
    // another version's columns) under its header would shift every column.
    QFile existing(path_);
    if (!existing.open(QIODevice::ReadOnly)) {
        reason_ = existing.errorString();
        return false;
    }
    const QByteArray first = existing.readLine().trimmed();
    header_mismatch_ = first != header;
    if (header_mismatch_)
        reason_ = QStringLiteral("it holds a log with other columns (another model's, or an older version's); "
                                 "name a new file");
    return !header_mismatch_;
}

QString Csv_Log::Error() const { return QStringLiteral("%1 cannot be written: %2").arg(path_, reason_); }

bool Csv_Log::Append(const Live_Report& report, bool auto_start, bool link_lost, const QDateTime& time)
{
    QByteArray text;
    const QByteArray header = Csv_Header(auto_start).toUtf8();
    if (file_.size() == 0) text += header + '\n';
    else if (!Header_Matches(header)) return false;
    text += Csv_Row(report, auto_start, link_lost, time).toUtf8() + '\n';
    if (!files::Append_Record(file_, text, &reason_)) return false;
    ++rows_;
    return true;
}

}  // namespace monitor
