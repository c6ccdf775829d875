#pragma once
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The status coils turned into lamps, contact symbols, relay LEDs, the inhibit-load caption and the
// four state lists.
namespace monitor {

enum class Colour { White, Green, Red, Yellow, Button_Face };

// The four lists: no duplicates, each new text at the end.
struct State_Lists {
    QStringList MAINS_State_List;
    QStringList GENS_State_List;
    QStringList WARN_List;
    QStringList SHUTDOWN_List;
};

struct Status_View {
    QHash<QString, Colour> colours;  // lamps and LEDs by objectName
    QHash<QString, bool> visible;    // NORMAL_Label and the contact strokes by objectName
    std::optional<QString> inhibit_caption;  // Remote_Command(6)
    std::optional<bool> inhibit_load_on;     // the inhibit-load coil, with the caption it gives
};

// One decoding pass over bytes 3 to 11 of a coil reply. `lists` are updated in place; `alarm_lamp`
// is the colour Test_Misc_Lamp(5) shows now, which decides the next blink step.
Status_View Display_Status_331_352(QByteArrayView reply, const QString& Language, bool auto_start, State_Lists& lists,
                                   Colour alarm_lamp);

void Add_Once(QStringList& list, const QString& text);  // the ..._ITEM_ADDR operations
void Remove_All(QStringList& list, const QString& text);

}  // namespace monitor
