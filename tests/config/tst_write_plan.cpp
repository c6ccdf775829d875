/*
 * Checks the list of register writes that brings a module from its present configuration to an
 * edited one. A plan also holds steps without a value, which carry progress but send nothing, so
 * the helpers separate what is sent from what is merely passed. The tests compare factory images,
 * then change single words and follow them to their register, value and percentage.
 */
#include "config/Factory_Config.h"
#include "config/Write_Plan.h"

#include <QTest>

using namespace config;

namespace {
std::vector<Write_Step> Sent(const std::vector<Write_Step>& plan)
{
    std::vector<Write_Step> sent;
    for (const Write_Step& s : plan)
        if (s.value) sent.push_back(s);
    return sent;
}

// Returns -1 for a step that has no progress and -2 when the plan has no such register, so the two
// cases cannot be confused with a percentage.
int Progress_At(const std::vector<Write_Step>& plan, int reg)
{
    for (const Write_Step& s : plan)
        if (s.reg == reg) return s.progress.value_or(-1);
    return -2;
}
}  // namespace

class Tst_Write_Plan : public QObject {
    Q_OBJECT
private slots:
    void equal_configuration_writes_nothing()
    {
        const ConfigImage amf = Factory_Image(false);
        const auto plan = Write_Plan(amf, amf, false, false);
        QVERIFY(Sent(plan).empty());
        QCOMPARE(Progress_At(plan, 4168), 47);
        QCOMPARE(plan.front().reg, 4096);
        const ConfigImage asm_image = Factory_Image(true);
        const auto asm_plan = Write_Plan(asm_image, asm_image, true, false);
        QCOMPARE(Progress_At(asm_plan, 4168), 44);
        // An auto-start plan leaves out the first seven registers, 4096 to 4102, and so starts at
        // 4103.
        QCOMPARE(asm_plan.front().reg, 4103);
    }

    void changes_are_written_in_order_with_their_progress()
    {
        const ConfigImage module = Factory_Image(false);
        ConfigImage edited = module;
        edited.Set_Word(190, 999);  // last curve point only
        auto sent = Sent(Write_Plan(edited, module, false, false));
        QCOMPARE(sent.size(), size_t(1));
        // A word's register is 4096 plus its index: word 190 goes to 4286, word 2 to 4098.
        QCOMPARE(sent[0].reg, 4286);
        QCOMPARE(*sent[0].value, uint16_t(999));
        QCOMPARE(*sent[0].progress, 100);

        edited.Set_Word(2, 300);   // a mains threshold
        edited.Set_Word(72, 5);    // reserved: never written
        edited.Set_Word(10, 250);
        sent = Sent(Write_Plan(edited, module, true, false));  // auto-start: mains words are not written
        QCOMPARE(sent.size(), size_t(2));
        QCOMPARE(sent[0].reg, 4106);
        // Register 4106 lies three places after the first one, 4103; integer division makes 300 /
        // 146 a progress of 2.
        QCOMPARE(*sent[0].progress, 100 * 3 / 146);
        sent = Sent(Write_Plan(edited, module, false, false));
        QCOMPARE(sent.size(), size_t(3));
        QCOMPARE(sent[0].reg, 4098);
    }

    void superuser_writes_the_module_type()
    {
        const ConfigImage module = Factory_Image(true);
        ConfigImage edited = Factory_Image(false);
        const auto plan = Write_Plan(edited, module, false, true);
        const auto sent = Sent(plan);
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(sent[0].reg, 4183);
        QCOMPARE(*sent[0].value, uint16_t(2));
        QVERIFY(!sent[0].progress);
        QVERIFY(!sent[0].check_cancel);
        // It comes straight after the AC system register.
        for (size_t i = 0; i < plan.size(); ++i)
            if (plan[i].reg == 4183) QCOMPARE(plan[i - 1].reg, 4169);
        // Image and module are equal here, yet the superuser plan still sends one step, unlike an
        // ordinary plan.
        QVERIFY(Sent(Write_Plan(Factory_Image(true), module, true, true)).size() == 1);  // always written
    }
};

QTEST_GUILESS_MAIN(Tst_Write_Plan)
#include "tst_write_plan.moc"
