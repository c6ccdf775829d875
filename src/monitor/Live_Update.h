#pragma once
#include "config/ConfigImage.h"
#include "i18n/Language.h"
#include "monitor/Live_State.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

namespace comlink {
class Conversation;
struct Transaction_Result;
}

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
// The configuration summary: the senders' types and the AC system.
void Take_Summary(Live_State& state, const config::ConfigImage& summary, i18n::Language Language);
void Take_Measurements(Live_State& state, const QByteArray& reply, const QDateTime& now);
void Take_Status(Live_State& state, const QByteArray& reply, i18n::Language Language);

// The read sequences of a live session, queued on its line: one source for the window's session and
// for every controller of a site. What they learn goes into `state`; the hooks hear of it on the way.
struct Read_Hooks {
    // A read failed: the reason the link is lost, when it is the sequence's first failure that counts.
    std::function<void(Session_Read read, const comlink::Transaction_Result& result)> failed;
    std::function<void()> identified;       // the identification block came and was taken
    std::function<void(bool ok)> measured;  // the measurement read ended (before the status read)
};

// The identification block, then the module information and the summary. Failed: no valid block;
// Identified: the block came but a later read failed; Complete: all three went through (only then
// does the link count as back).
enum class Connection { Failed, Identified, Complete };
void Connect_Sequence(comlink::Conversation& line, int address, Live_State& state, bool units_from_editor,
                      i18n::Language Language, const Read_Hooks& hooks, std::function<void(Connection)> done);

// The measurement read, then the status read; `done(true)` when both went through. The first read
// that failed is the reason.
void Measure_Sequence(comlink::Conversation& line, int address, Live_State& state, std::function<QDateTime()> clock,
                      i18n::Language Language, const Read_Hooks& hooks, std::function<void(bool ok)> done);

}  // namespace monitor
