#pragma once
#include "i18n/Language.h"
#include "config/ConfigImage.h"
#include "config/Summary.h"
#include "monitor/Measurements.h"
#include "monitor/Status_Display.h"

#include <QHash>
#include <QString>

#include <optional>

// Everything a connected controller shows, as one value: what the window renders and what
// `kpl monitor` prints. Nothing here is read back from a control.
namespace monitor {

struct Live_State {
    // The link: lost until an identification succeeds, lost again when a read of the poll fails.
    bool link_lost = true;
    bool identified = false;  // the last identification block read succeeded

    // What identification learnt.
    bool auto_start = false;
    QString version, date;                           // "Module information"; empty until read
    std::optional<config::ConfigImage> configuration;  // the identification block
    std::optional<config::Summary_View> summary;       // from the summary read on connecting
    int ACsys_Type = 1;

    // How readings are shown: units, sensor kinds and the two voltage modes.
    Display_Options display;

    // The poll's results.
    Readings measurements;          // every reading of the last measurement read that went through
    QDateTime measured_at;          // when that was (the PC's clock)
    Counter_Readings counters;      // run time, energy and clock as numbers, from the same read
    Indicator_States indicators;    // lamps, contacts and LEDs by key, from the last status read
    QDateTime status_at;            // when that status read was (the PC's clock); invalid before one
    std::optional<bool> alarm;      // an alarm is active; unknown before the first status read
    bool alarm_lamp_lit = false;    // the alarm lamp blinks: lit on every other status read of an alarm
    State_Lists lists;
    // The status reply the lamps and lists were last decoded from, with what the decoding gave and
    // left: the same reply, language and model again decode to the same (most polls).
    struct Decoded_Status {
        QByteArray reply;
        i18n::Language language = i18n::Language::English;
        bool auto_start = false;
        Status_View view;
        State_Lists lists;
        Indicator_States indicators;
    };
    std::optional<Decoded_Status> decoded_status;

    // The inhibit-load command operates or releases, as the module last said or was told.
    bool inhibit_load_on = false;
    std::optional<QString> inhibit_caption;  // Remote_Command(6), once a reply or a command set it

    // The SHUTDOWN labels' blink phase, stepped by the alarm timer.
    bool shutdown_blink = false;
};

}  // namespace monitor
