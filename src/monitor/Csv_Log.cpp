#include "monitor/Csv_Log.h"

namespace monitor {

bool Csv_Log::Open(const QString& path)
{
    file_.close();
    file_.setFileName(path);
    rows_ = 0;
    return file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

QString Csv_Log::Error() const
{
    return QStringLiteral("%1 cannot be written: %2").arg(file_.fileName(), file_.errorString());
}

bool Csv_Log::Append(const Live_Report& report, bool auto_start, bool link_lost, const QDateTime& time)
{
    QByteArray text;
    if (file_.size() == 0) text += Csv_Header(auto_start).toUtf8() + '\n';
    text += Csv_Row(report, auto_start, link_lost, time).toUtf8() + '\n';
    if (file_.write(text) != text.size() || !file_.flush()) return false;
    ++rows_;
    return true;
}

}  // namespace monitor
