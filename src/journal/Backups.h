#pragma once
#include "config/ConfigImage.h"
#include "config/Config_Writer.h"
#include "config/Write_Plan.h"
#include "i18n/Language.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// Before a configuration write the controller's configuration, as read for the write plan, is kept
// in history/ of the data folder ("AMF-address-1-20261214-041300-123.Kpl"); the newest `keep` of a
// controller are kept (the tool's setting), never fewer than the one of its last write.
namespace journal {

// The path of the saved backup; empty with `error` when it could not be saved.
std::optional<QString> Save_Backup(const QString& data_folder, const config::ConfigImage& image, int address,
                                   const QDateTime& time, QString* error, int keep, i18n::Language Language = {});

// A configuration write's "before" values: the file it came from, the backup, and each register
// sent with its old and new word and text.
QJsonObject Write_Plan_Record(const std::vector<config::Write_Step>& plan, const config::ConfigImage& reference,
                              const config::ConfigImage& edited, const QString& backup, const QString& source);
// How a write ended, in the journal's words.
QString Write_Result_Text(config::Write_Result result);

}  // namespace journal
