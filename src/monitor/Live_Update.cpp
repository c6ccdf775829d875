/*
 * Writes what the reads of a live session bring into a Live_State, and chains those reads on the
 * line. In both sequences the next read is queued from the callback of the one before, so a reply
 * has been taken into the state before the following request goes out. Connecting has to come
 * before measuring: identification sets the model that picks the registers, and the summary sets
 * the sensor types that decide how some of them are decoded. The callbacks hold the line and the
 * state by reference, so both must outlive the sequence.
 */
#include "monitor/Live_Update.h"

#include "config/Config_Layout.h"
#include "config/Module_Info.h"
#include "config/Summary.h"
#include "link/Conversation.h"
#include "monitor/Measurements.h"
#include "monitor/Poll_Requests.h"
#include "monitor/Status_Display.h"

namespace monitor {

// The enum value is the index into the table, so the names must stay in the order of Session_Read:
// Status is 4 and picks the fifth entry.
QString Read_Failure(Session_Read read, const QString& failure, i18n::Language Language)
{
    static const i18n::Bilingual names[] = {
        {"the identification read", "识别读取"},
        {"the module information read (function 17)", "模块信息读取（功能码17）"},
        {"the configuration summary read", "配置摘要读取"},
        {"the measurement read", "测量值读取"},
        {"the status read", "状态读取"},
    };
    return names[static_cast<int>(read)].Pick(Language) + QStringLiteral(": ") + failure;
}

// The model and configuration are taken in either case; with units chosen in the editor the
// function returns before it touches the display units.
void Take_Identification(Live_State& state, const config::ConfigImage& block, bool units_from_editor)
{
    state.identified = true;
    state.auto_start = block.Is_Auto_Start();
    state.configuration = block;
    if (units_from_editor) return;
    // List codes start at 1; a code outside its row's range keeps the unit shown so far.
    const auto position = [&](int word, int& unit) {
        const config::Word_Layout& row = config::Layout_Of(word);
        // A pressure code of 2, if the row's range admits it, becomes unit 1, which the
        // measurement decoding shows as Bar.
        const int code = block.Word(word);
        if (code >= row.min && code <= row.max) unit = code - 1;
    };
    position(config::Word::Temperature_Unit, state.display.temperature_unit);
    position(config::Word::Pressure_Unit, state.display.pressure_unit);
}

// The three sensor types select the decoding rule of the configurable sensors, so readings decoded
// before this ran still follow the types held until then.
void Take_Summary(Live_State& state, const config::ConfigImage& summary, i18n::Language Language)
{
    const config::Summary_View view = config::Decode_Summary(summary, Language);
    state.summary = view;
    state.display.BA1_Type = view.sensors[0].type;
    state.display.BA2_Type = view.sensors[1].type;
    state.display.BA3_Type = view.sensors[2].type;
    state.ACsys_Type = view.ACsys_Type;
}

// Both decoders work on the same reply and need auto_start and display to be set already. The
// stored readings are converted values: changing a unit afterwards does not alter them by itself.
void Take_Measurements(Live_State& state, const QByteArray& reply, const QDateTime& now)
{
    state.counters = Decode_Counters(reply, state.auto_start);
    state.measurements = Decode_Readings(reply, state.auto_start, state.display);
    state.measured_at = now;
}

namespace {
// Covers the four state lists one by one; a list added to State_Lists has to be compared here too,
// or a change in it would not cause a new decoding.
bool Same_Lists(const State_Lists& a, const State_Lists& b)
{
    return a.mains == b.mains && a.generator == b.generator && a.warnings == b.warnings && a.shutdowns == b.shutdowns;
}
}  // namespace

void Take_Status(Live_State& state, const QByteArray& reply, i18n::Language Language)
{
    // Decoding the same coils again, in the same language, into the lamps and lists as the last
    // decoding left them, changes nothing: only the alarm lamp's blink moves on.
    std::optional<Live_State::Decoded_Status>& last = state.decoded_status;
    // The reply alone is not enough: the state's lists also go into the decoding, and if lists or
    // indicators were changed since the last one, the shortcut would leave that change standing.
    const bool same = last && last->reply == reply && last->language == Language && last->auto_start == state.auto_start &&
                      Same_Lists(last->lists, state.lists) && last->indicators == state.indicators;
    if (!same) {
        Status_View decoded = Decode_Status(reply, Language, state.auto_start, state.lists);
        // Merged key by key, so an indicator that this reply does not mention keeps its earlier
        // state. The snapshot below is taken after the merge, as the next comparison is against
        // the merged set.
        for (auto it = decoded.indicators.cbegin(); it != decoded.indicators.cend(); ++it) state.indicators[it.key()] = it.value();
        last = Live_State::Decoded_Status{reply, Language, state.auto_start, std::move(decoded), state.lists, state.indicators};
    }
    const Status_View& view = last->view;
    if (view.alarm) {
        state.alarm = view.alarm;
        // Runs for a repeated reply as well, which keeps the blink going: during an alarm
        // successive reads give lit, dark, lit, and without an alarm the lamp goes dark at once.
        state.alarm_lamp_lit = *view.alarm && !state.alarm_lamp_lit;
    }
    if (view.inhibit_caption) state.inhibit_caption = view.inhibit_caption;
    if (view.inhibit_load_on) state.inhibit_load_on = *view.inhibit_load_on;
}

// Hooks and `done` are copied into the callbacks, so the caller's own copies may go. Unlike
// Measure_Sequence, this one reports each failed read to hooks.failed, which can mean two reports
// in one run.
void Connect_Sequence(comlink::Conversation& line, int address, Live_State& state, bool units_from_editor,
                      i18n::Language Language, const Read_Hooks& hooks, std::function<void(Connection)> done)
{
    config::Read_Config_Block(line, address, config::Block_Read::Full, [&line, address, &state, units_from_editor, Language, hooks, done](
                                                                           const std::optional<config::ConfigImage>& block,
                                                                           const comlink::Transaction_Result& read) {
        // A failed identification clears just this flag; the configuration, units and sensor types
        // learnt earlier stay in the state.
        state.identified = block.has_value();
        if (!block) {
            if (hooks.failed) hooks.failed(Session_Read::Identification, read);
            return done(Connection::Failed);
        }
        Take_Identification(state, *block, units_from_editor);
        if (hooks.identified) hooks.identified();
        config::Read_Module_Version(line, address, [&line, address, &state, Language, hooks, done](
                                                        const std::optional<config::Module_Version>& version,
                                                        const comlink::Transaction_Result& read) {
            // A failure here does not end the sequence: the summary is still read, and version_ok
            // carries the outcome to the final verdict.
            if (version) {
                state.version = version->version;
                state.date = version->date;
            } else if (hooks.failed) {
                hooks.failed(Session_Read::Version, read);
            }
            config::Read_Config_Block(line, address, config::Block_Read::Summary,
                                      [&state, Language, hooks, done, version_ok = version.has_value()](
                                          const std::optional<config::ConfigImage>& summary, const comlink::Transaction_Result& read) {
                                          if (summary) Take_Summary(state, *summary, Language);
                                          else if (hooks.failed) hooks.failed(Session_Read::Summary, read);
                                          // If the version read failed but the summary came, the
                                          // result is Identified, although the summary's sensor
                                          // types have been taken.
                                          done(version_ok && summary ? Connection::Complete : Connection::Identified);
                                      });
        });
    });
}

// The status read is queued even when the measurement read failed, so lamps and lists can still
// move on while the readings stay old. `clock` is asked when a reply is taken, which gives
// measured_at and status_at their own times.
void Measure_Sequence(comlink::Conversation& line, int address, Live_State& state, std::function<QDateTime()> clock,
                      i18n::Language Language, const Read_Hooks& hooks, std::function<void(bool ok)> done)
{
    const Read_Request m = Measurement_Request(state.auto_start);
    line.Read(address, m.function, m.start, m.count,
              [&line, address, &state, clock = std::move(clock), Language, hooks, done](const comlink::Transaction_Result& measured) {
                  if (measured.Ok()) Take_Measurements(state, measured.reply, clock());
                  else if (hooks.failed) hooks.failed(Session_Read::Measurement, measured);
                  if (hooks.measured) hooks.measured(measured.Ok());
                  const Read_Request s = Status_Request(state.auto_start);
                  line.Read(address, s.function, s.start, s.count,
                            [&state, clock, Language, hooks, done, measured_ok = measured.Ok()](const comlink::Transaction_Result& status) {
                                if (status.Ok()) {
                                    Take_Status(state, status.reply, Language);
                                    state.status_at = clock();
                                }
                                else if (measured_ok && hooks.failed) hooks.failed(Session_Read::Status, status);
                                done(measured_ok && status.Ok());
                            });
              });
}

}  // namespace monitor
