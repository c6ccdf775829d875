#pragma once
#include "config/ConfigImage.h"
#include "i18n/Language.h"
#include "monitor/Live_State.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// What each read of a live session brings into its state: one source for the window's session and
// for every controller of a site.
namespace monitor {

// The reads of a session, named in the reason a link was lost.
enum class Session_Read { Identification, Version, Summary, Measurement, Status };
// "the status read: no reply within 1000 ms".
QString Read_Failure(Session_Read read, const QString& failure, i18n::Language Language);

// The identification block: the model, the configuration and, unless the editor chose them, the
// units its configuration selects.
void Take_Identification(Live_State& state, const config::ConfigImage& block, bool units_from_editor);
// The module information reply (function 17): version and date.
void Take_Version(Live_State& state, const QByteArray& reply);
// The configuration summary: the senders' types and the AC system.
void Take_Summary(Live_State& state, const config::ConfigImage& summary, i18n::Language Language);
void Take_Measurements(Live_State& state, const QByteArray& reply, const QDateTime& now);
void Take_Status(Live_State& state, const QByteArray& reply, i18n::Language Language);

}  // namespace monitor
