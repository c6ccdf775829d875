#pragma once
#include "i18n/Language.h"
#include "config/ConfigImage.h"
#include "config/Config_Text.h"
#include "config/Editor_Model.h"
#include "monitor/Live_State.h"

#include <QDateTime>
#include <QString>

#include <optional>

class QPagedPaintDevice;

// The commissioning report: who made it with what, the controller, every page of the configuration
// as the editor shows it, the five sender curves as plots and, when connected, the live readings.
// One document, printed or saved as PDF.
namespace report {

// Who the report is for, typed by whoever makes it; every field may stay empty.
struct Title_Block {
    QString site, customer, generator_serial, technician;
};
// The title block typed last, and remembering one, in kplconfig.ini of the data folder.
Title_Block Remembered_Title_Block(const QString& data_folder);
void Remember_Title_Block(const QString& data_folder, const Title_Block& title);

// The reported configuration against what the controller held when the report was made.
struct Controller_Comparison {
    QDateTime read_at;
    std::vector<config::Field_Difference> differences;  // reported (left) against the controller (right)
};

// Where the configuration of a report comes from, in words: "the controller, as read at …", "the
// file site-a.Kpl, unchanged", "the editor, changed since the file site-a.Kpl was loaded at …".
QString Describe_Origin(const config::Config_Origin& origin, bool changed_since, i18n::Language Language);

struct Report_Content {
    i18n::Language Language = i18n::Language::English;
    QString tool;                 // "kplconfig 1.0"
    QDateTime made;
    QString access_level;         // the level of whoever made it, as the window names it
    QString model;                // "AMF Module"
    QString version, date;        // the module information; empty when the module was not read
    int address = 0;              // 0: not known (a file)
    QString source;               // where the configuration came from (Describe_Origin)
    Title_Block title;
    config::ConfigImage image;
    // When connected: the configuration against the controller's, or why they were not compared.
    std::optional<Controller_Comparison> comparison;
    QString not_compared;  // empty: not connected
    std::optional<monitor::Live_State> live;  // the last poll, when connected
};

// Lays the report out on the pages of a printer or PDF writer.
void Print_Report(const Report_Content& content, QPagedPaintDevice& device);

// The report as a PDF file, written safely (a failed write leaves an older file as it was).
bool Save_Report_Pdf(const Report_Content& content, const QString& path, QString* error);

}  // namespace report
