#pragma once
#include "i18n/Language.h"
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The status coils turned into lamps, contacts and relay LEDs by key, the inhibit-load caption and
// the four state lists. How the window draws them lives in Live_Presentation.
namespace monitor {

// An entry of a state list: the stable key of its coil's meaning (i18n::Key_Of its English name,
// "low_fuel_level") and its name
// in the language the lists were decoded in, as the window shows it.
struct List_Entry {
    QString key;
    QString name;
    bool operator==(const List_Entry&) const = default;
};
using State_List = QList<List_Entry>;

// The four lists: no duplicate names, each new entry at the end.
struct State_Lists {
    State_List mains;
    State_List generator;
    State_List warnings;
    State_List shutdowns;
};
QStringList Names(const State_List& list);
QStringList Keys(const State_List& list);

// Lamps, contacts and relay LEDs by key ("auto_mode", "input_3", "fuel_relay"); true when the lamp
// is lit, the contact closed, the relay active.
using Indicator_States = QHash<QString, bool>;

struct Status_View {
    Indicator_States indicators;
    std::optional<bool> alarm;               // coil 0: an alarm is active (NORMAL does not show)
    std::optional<QString> inhibit_caption;  // Remote_Command(6)
    std::optional<bool> inhibit_load_on;     // the inhibit-load coil, with the caption it gives
};

// The inhibit-load button's caption, one table for both of its sources: the controller's bit, in
// the words of the model (`auto_start`; the auto-start model spells "Canel"), or a successful
// operate command (no model given: "Cancel Inhibit load" for both).
QString Inhibit_Caption(bool on, std::optional<bool> auto_start, i18n::Language Language);

// One decoding pass over bytes 3 to 11 of a coil reply (known as Display_Status_331_352). `lists`
// are updated in place.
Status_View Decode_Status(QByteArrayView reply, i18n::Language Language, bool auto_start, State_Lists& lists);

// The ..._ITEM_ADDR operations, by name as the window's lists work.
void Add_Once(State_List& list, const List_Entry& entry);
void Remove_All(State_List& list, const QString& name);

}  // namespace monitor
