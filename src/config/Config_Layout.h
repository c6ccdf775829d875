#pragma once
#include "editor/Vocabularies.h"
#include "i18n/Language.h"

#include <QString>

#include <optional>

#include <vector>

// The layout of the controller's configuration: 191 words in holding registers 4096 to 4286.
// This table is the one place that knows which word holds what; everything else asks it.
namespace config {

constexpr int Word_Count = 191;
constexpr int First_Register = 4096;

// The addresses a module on the line can have.
constexpr int Min_Module_Address = 1;
constexpr int Max_Module_Address = 254;
constexpr bool Is_Module_Address(qint64 address) { return address >= Min_Module_Address && address <= Max_Module_Address; }

enum class Word_Kind {
    Value,          // a number in the unit of the row
    List_Code,      // 1-based position in an option list
    Bit_Mask,       // the crank-disconnect sources
    Address,        // the module address
    Module_Type,    // 1 auto-start, 2 AMF
    Reserved,       // never shown, never written, 0 in files
    Curve_Signal,   // sender signal x 10
    Curve_Reading,  // measured quantity
};

enum class Model_Use { Both, Amf_Only, None };

// The editor's pages, in the order of its tabs.
enum class Editor_Page {
    Module,
    Misc,
    Analogue_Inputs,
    Digital_Inputs,
    Relay_Outputs,
    Start_Timers,
    Load_Timers,
    Threshold_1,
    Threshold_2,
};
inline constexpr Editor_Page Editor_Pages_In_Order[] = {
    Editor_Page::Module,       Editor_Page::Misc,        Editor_Page::Analogue_Inputs,
    Editor_Page::Digital_Inputs, Editor_Page::Relay_Outputs, Editor_Page::Start_Timers,
    Editor_Page::Load_Timers,  Editor_Page::Threshold_1, Editor_Page::Threshold_2};

struct Word_Layout {
    int word = 0;
    QString meaning;  // the editor's label
    QString chinese;  // the editor's label in Chinese; empty where it has none (reserved, curve points)
    Editor_Page page = Editor_Page::Misc;  // the page that shows it
    QString unit;
    int min = 0;
    int max = 65535;
    Word_Kind kind = Word_Kind::Value;
    Model_Use model = Model_Use::Both;
    std::optional<editor::Vocabulary> vocabulary;  // the option list of a List_Code row
    int Register() const { return First_Register + word; }
};

// The crank-disconnect sources: their bit in the mask word, their names (as the editor's boxes that
// tick them read) and which of the editor's three boxes ticks it.
struct Crank_Source {
    int bit;
    const char* english;
    const char* chinese;  // UTF-8
    int box;
};
inline constexpr Crank_Source Crank_Sources[] = {{4, "Generator frequency", "发电频率", 0},
                                                 {2, "Charge alternator voltage", "充电机电压", 2},
                                                 {1, "Magnetic pickup", "磁电传感器", 1}};
// A crank-disconnect source's name in either language.
QString Crank_Source_Name(const Crank_Source& source, i18n::Language Language);

// Whether a word means anything to a model: the mains settings do not to the auto-start model. The
// write plan, the comparison and the report leave out what does not.
bool Applies_To(int word, bool auto_start);

const std::vector<Word_Layout>& Layout();
const Word_Layout& Layout_Of(int word);

// Named words used by the code beyond the generic table walk.
namespace Word {
constexpr int Last_Amf_Only = 6;  // words 0 to 6 are the mains settings
constexpr int CT_Primary = 14;
constexpr int Full_Load_Rating = 15;
constexpr int Overcurrent_Percentage = 16;
constexpr int Crank_Disconnect_Mask = 30;
constexpr int Fuel_Output = 38;
constexpr int Digital_Input_Function_1 = 48;
constexpr int Relay_Output_Function_1 = 60;
constexpr int Module_Address = 64;
constexpr int TemIn_Sender = 65;
constexpr int OilIn_Sender = 66;
constexpr int BA1In_Sender = 67;
constexpr int BA2In_Sender = 68;
constexpr int BA3In_Sender = 69;
constexpr int Temperature_Unit = 70;
constexpr int Pressure_Unit = 71;
constexpr int Unused_Setting = 72;  // between the settings and the AC system: never written
constexpr int AC_System = 73;
constexpr int Module_Type = 87;
constexpr int First_Curve = 111;
}  // namespace Word

// The generator's full-load rating may not exceed the CT primary (the module measures no more
// current than its transformers carry). Empty when the two words keep the rule, else what is wrong,
// naming both fields. The window's editor, `kpl set`, and every configuration write hold to it.
QString Load_Rating_Problem(int ct_primary, int full_load_rating, i18n::Language Language);

// Byte offsets examined on their own (low bytes of their words).
namespace Byte {
constexpr int Module_Type = 175;
constexpr int BA1_Type = 135;
constexpr int BA2_Type = 137;
constexpr int BA3_Type = 139;
constexpr int AC_System = 147;
}  // namespace Byte

}  // namespace config
