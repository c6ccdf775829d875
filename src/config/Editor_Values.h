#pragma once
#include "i18n/Language.h"
#include "config/ConfigImage.h"
#include "curves/SenderCurve.h"

#include <QStringList>

#include <array>
#include <memory>
#include <optional>

// The configuration editor's contents as plain data: what the controls hold, word by word, and the
// curve tables. The window shows and reads these; the codec here moves them to and from an image.
namespace config {

struct Editor_Origin;

struct Editor_Values {
    // The control value of every word the editor holds: a scroll value, a field's number, a list
    // code, the crank-disconnect mask, the address setting. Reserved words stay 0.
    std::array<int, Word_Count> word{};
    int current_address = 1;  // Soft_Addr_HScroll(0)
    bool auto_start = false;  // Module_Option(0) selected
    curves::Curve_Tables curves;
    // The configuration these values were decoded from (a read or a file), if any: a field the user
    // did not change is written back with the word it came with.
    std::shared_ptr<const Editor_Origin> origin;
};

// What a decoded configuration was: its words, which of them the editor took, and the editor's
// values right after decoding it.
struct Editor_Origin {
    ConfigImage image;
    std::array<bool, Word_Count> taken{};
    std::array<int, Word_Count> word{};
    bool auto_start = false;
    curves::Curve_Tables curves;
};

// The factory configuration with the standard curves.
Editor_Values Factory_Values();

// Decodes an image into the editor, as a read from the controller or a file load does. A value that
// its control cannot hold leaves that control as it was; the fields concerned are returned as
// readable lines ("Generator Over Volts: 20 (range 30 to 360)") so the user can be told.
QStringList EditConfig_Value(Editor_Values& values, const ConfigImage& image, i18n::Language Language = {});

// The image the editor would write: reserved words 0, word 87 the model, the curves of the selected
// senders. Empty, with `error` naming the point, when a curve point does not fit a word. With an
// origin, every word whose field the user left as it was decoded keeps the word it came with
// (reserved words, the fraction of a curve signal, the curves of an unused input, the model word's
// high byte), so a configuration read and written back untouched is written back word for word.
std::optional<ConfigImage> Encode_Editor(const Editor_Values& values, QString* error, i18n::Language Language = {});
// A rule between fields that the values break (the generator's load rating against its CT primary),
// in words; empty when they keep every rule.
QString Rules_Problem(const Editor_Values& values, i18n::Language Language = {});
// The words for a write to a controller: the editor's image, refused (with `error` set) when it breaks
// a rule the controller relies on (the generator's load rating against its CT primary).
std::optional<ConfigImage> Encode_For_Writing(const Editor_Values& values, QString* error, i18n::Language Language = {});

// Takes one field of `from` into `into`, as the compare window's "take" does: the control value of a
// word (the model for the module type), or for a curve line the whole curve `from` has in use.
void Take_Field(Editor_Values& into, const Editor_Values& from, int word, std::optional<curves::Curve_Input> curve);

// A curve as the words of an image carry it, back into texts (entry 0 reads as all "0").
curves::SenderCurve Decode_Curve(curves::Curve_Input input, int entry, const std::array<uint16_t, 16>& words);

}  // namespace config
