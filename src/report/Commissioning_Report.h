#pragma once
#include "i18n/Language.h"
#include "config/ConfigImage.h"
#include "monitor/Live_State.h"

#include <QDateTime>
#include <QString>

#include <optional>

class QPagedPaintDevice;

// The commissioning report: who made it with what, the controller, every page of the configuration
// as the editor shows it, the five sender curves as plots and, when connected, the live readings.
// One document, printed or saved as PDF.
namespace report {

struct Report_Content {
    i18n::Language Language = i18n::Language::English;
    QString tool;                 // "kplconfig 1.0"
    QDateTime made;
    QString access_level;         // the level of whoever made it, as the window names it
    QString model;                // "AMF Module"
    QString version, date;        // the module information; empty when the module was not read
    int address = 0;              // 0: not known (a file)
    QString source;               // where the configuration came from: a file, the controller, the editor
    config::ConfigImage image;
    std::optional<monitor::Live_State> live;  // the last poll, when connected
};

// Lays the report out on the pages of a printer or PDF writer.
void Print_Report(const Report_Content& content, QPagedPaintDevice& device);

// The report as a PDF file, written safely (a failed write leaves an older file as it was).
bool Save_Report_Pdf(const Report_Content& content, const QString& path, QString* error);

}  // namespace report
