#include "config/Write_Plan.h"

namespace config {

namespace {
// The reserved words between the AC system and the curves (registers 4170 to 4206) are skipped.
constexpr int Reserved_Gap = Word::First_Curve - Word::AC_System - 1;
}

std::vector<Write_Step> Write_Plan(const ConfigImage& editor, const ConfigImage& reference, bool auto_start,
                                   bool superuser)
{
    int first_word = 0;  // the auto-start model has no mains settings: its plan starts after them
    while (!Applies_To(first_word, auto_start)) ++first_word;
    const int first = First_Register + first_word;
    const int curve_base = first + Reserved_Gap;
    const int span = (First_Register + Word_Count - 1) - first - Reserved_Gap;  // 153 or 146
    const auto progress = [&](int reg, int base) { return 100 * (reg - base) / span; };
    const auto step = [&](int word, int base) {
        const int reg = First_Register + word;
        Write_Step s{reg, std::nullopt, progress(reg, base)};
        if (editor.Word(word) != reference.Word(word)) s.value = editor.Word(word);
        return s;
    };

    std::vector<Write_Step> plan;
    for (int word = first_word; word < Word::Unused_Setting; ++word) plan.push_back(step(word, first));
    const int unused = Layout_Of(Word::Unused_Setting).Register();
    plan.push_back({unused, std::nullopt, progress(unused, first)});  // never written, counts for progress
    plan.push_back(step(Word::AC_System, first));
    if (superuser)
        plan.push_back({Layout_Of(Word::Module_Type).Register(), static_cast<uint16_t>(editor.Word(Word::Module_Type)),
                        std::nullopt, false});
    for (int word = Word::First_Curve; word < Word_Count; ++word) plan.push_back(step(word, curve_base));
    return plan;
}

}  // namespace config
