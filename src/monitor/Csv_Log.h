#pragma once
#include "monitor/Live_Report.h"

#include <QFile>

// A CSV log of the readings, one row per poll, as `kpl monitor --csv` and the window's trend record
// it. Each row goes to the file in one write, so a log cut short by a crash keeps every row written
// before; a row the file cannot take whole (a full disk) is cut off again, never left torn.
namespace monitor {

class Csv_Log {
public:
    // Opens the file to append; the header goes first into a new or empty file.
    bool Open(const QString& path);
    void Close() { file_.close(); }
    bool Is_Open() const { return file_.isOpen(); }
    QString Path() const { return file_.fileName(); }
    int Rows() const { return rows_; }
    // What went wrong, naming the file: the reason of the last failed open or write.
    QString Error() const;
    // One row in the columns of the model; false when it did not reach the file in full (a full disk),
    // or when the file already holds a log with other columns (Header_Mismatch): nothing is written.
    bool Append(const Live_Report& report, bool auto_start, bool link_lost, const QDateTime& time);

    bool Header_Mismatch() const { return header_mismatch_; }

private:
    bool Header_Matches(const QByteArray& header);

    QFile file_;
    QString path_;
    int rows_ = 0;
    QString reason_;  // the system's reason of the last failure
    bool header_mismatch_ = false;
};

}  // namespace monitor
