// The Engine Run tab's counter settings: checked when Set is pressed, written by the next poll tick,
// and what the module took said afterwards.
#include "ui/Edit_Config_Controller.h"

#include "config/Config_Writer.h"
#include "maintenance/Counter_Registers.h"
#include "ui/Edit_Config_Page.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace ui {

namespace {
const i18n::Bilingual Not_A_Number_Title{"Warning", "警告"};
const i18n::Bilingual Not_A_Number{"Enter a whole number before pressing Set.", "请先输入整数再按设置。"};
const i18n::Bilingual Clock_Out_Of_Range{"The PC's clock is outside the years 2000 to 2099, which the module cannot hold.",
                                         "计算机时钟不在2000至2099年之间，模块无法保存。"};
}  // namespace

// Call it once per controller: a second call would connect each click again, so one press would
// journal and queue the setting twice.
void Edit_Config_Controller::Connect_Counters()
{
    for (QPushButton* set : {page_.RuntimeSet_Command, page_.RunEnergySet_Command, page_.Command2})
        set->setToolTip(config::Shared_Line_Note(context_.Language()));
    connect(page_.RuntimeSet_Command, &QPushButton::clicked, this, [this] { Queue_Counter(monitor::Counter::Run_Time); });
    connect(page_.RunEnergySet_Command, &QPushButton::clicked, this, [this] { Queue_Counter(monitor::Counter::Energy); });
    connect(page_.Command2, &QPushButton::clicked, this, [this] { Queue_Counter(monitor::Counter::Clock); });
    // Only the button of the counter being written is disabled; the other two stay usable.
    // Command2 is the last branch, so a counter added to the enum would act on the clock's button
    // until it got a case here.
    connect(&session_, &monitor::Poll_Cycle::Counter_Writing, this, [this](monitor::Counter counter, bool running) {
        QPushButton* button = counter == monitor::Counter::Run_Time ? page_.RuntimeSet_Command
                              : counter == monitor::Counter::Energy ? page_.RunEnergySet_Command
                                                                    : page_.Command2;
        button->setEnabled(!running);
    });
    // A counter whose echo was missing or damaged: the same tick's read says whether the module took it.
    connect(&session_, &monitor::Poll_Cycle::Counter_Read_Back, this, &Edit_Config_Controller::On_Counter_Read_Back);
    // Digits only, no more than the counter holds: a value it cannot take is refused as it is typed.
    const auto digits_up_to = [](qint64 max) { return QString::number(max).size(); };
    // The length comes from the limit's digit count: a limit of 59 has 2 digits and gives the
    // pattern [0-9]{0,2}. The lower bound of 0 lets the field be emptied while typing.
    const std::pair<QLineEdit*, qint64> limits[] = {{page_.RunText[0], maintenance::Max_Run_Hours},
                                                    {page_.RunText[1], maintenance::Max_Minutes},
                                                    {page_.RunText[3], maintenance::Max_Energy_Kwh}};
    for (const auto& [field, max] : limits) {
        field->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits_up_to(max))), field));
        field->setToolTip(QStringLiteral("0 - %1").arg(max));
    }
    // The pattern checks length alone, so with a limit of 59 it would still accept 75; this brings
    // the text down to the limit. setText fires textChanged again, but the second pass finds the
    // value equal to the limit and stops. Empty text converts to 0 and is left alone.
    connect(page_.RunText[1], &QLineEdit::textChanged, this, [this] {
        QLineEdit* minutes = page_.RunText[1];
        if (minutes->text().toLongLong() > maintenance::Max_Minutes) minutes->setText(QString::number(maintenance::Max_Minutes));
    });
}

// Works in a fixed order: check the input, ask the user, journal, then hand the writes to the
// session. Each early return comes before Pending_Counter is looked at, so a setting already
// waiting is left untouched.
void Edit_Config_Controller::Queue_Counter(monitor::Counter counter)
{
    const i18n::Language Language = context_.Language();
    // Stays empty when the input yields no writes. The fields' patterns accept empty text, so this
    // check cannot be left to the validators.
    std::optional<std::vector<maintenance::Register_Write>> writes;
    switch (counter) {
    case monitor::Counter::Run_Time:
        writes = maintenance::Run_Time_Writes(page_.RunText[0]->text(), page_.RunText[1]->text());
        break;
    case monitor::Counter::Energy: writes = maintenance::Energy_Writes(page_.RunText[3]->text()); break;
    case monitor::Counter::Clock: writes = maintenance::Clock_Writes(context_.clock()); break;
    }
    if (!writes) {
        context_.prompter.Information(Not_A_Number_Title.Pick(Language), counter == monitor::Counter::Clock
                                                                             ? Clock_Out_Of_Range.Pick(Language)
                                                                             : Not_A_Number.Pick(Language));
        return;
    }
    if (!context_.Confirm_Shared_Line_Write()) return;
    // Journaled before it is queued, with the value it replaces; no journal, no write (and a setting
    // still waiting for the poll stays). One still waiting is replaced: it is journaled as not sent.
    const QString new_text = counter == monitor::Counter::Run_Time
                                 ? page_.RunText[0]->text() + QLatin1Char(':') + page_.RunText[1]->text()
                             : counter == monitor::Counter::Energy ? page_.RunText[3]->text()
                                                                   : context_.clock().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The old value is taken from the state the session holds at this moment. For the run time,
    // 120 hours and 30 minutes are recorded as "120:30".
    const QJsonObject values{{"old", monitor::Counter_Text(session_.State(), counter)}, {"new", new_text}};
    if (!context_.Record(monitor::Counter_Action(counter), QStringLiteral("before"), values)) return;
    // Must come before the new entry is stored: setting the same counter twice uses the same key,
    // and the first entry would be overwritten without its closing record. The count test matters
    // because operator[] would create an empty entry for a counter that has none.
    if (const std::optional<monitor::Counter> waiting = session_.Pending_Counter(); waiting && counters_journaled_.count(*waiting)) {
        context_.Record(monitor::Counter_Action(*waiting), QStringLiteral("after"), counters_journaled_[*waiting],
                        QStringLiteral("not sent: replaced by a later setting"));
        counters_journaled_.erase(*waiting);
    }
    counters_journaled_[counter] = values;
    session_.Queue_Counter(counter, *writes);
}

// Closes the journal entry before any message is shown, so the outcome is on record first. A
// counter without an open entry skips the journal and still gets its message.
void Edit_Config_Controller::On_Counter_Read_Back(monitor::Counter counter, monitor::Read_Back verdict, bool complete)
{
    // Indexed by the counter's numeric value, so the order must follow the enum.
    static const i18n::Bilingual names[] = {{"The run time", "运行时间"}, {"The energy counter", "累计电能"},
                                            {"The clock", "时钟"}};
    const i18n::Language Language = context_.Language();
    if (const auto journaled = counters_journaled_.find(counter); journaled != counters_journaled_.end()) {
        QJsonObject values = journaled->second;
        values.insert(QStringLiteral("shown"), monitor::Counter_Text(session_.State(), counter));
        // The journal is kept in English whatever the window's language; the warning below asks
        // for the same text in the chosen one.
        context_.Record(monitor::Counter_Action(counter), QStringLiteral("after"), values,
                        config::Read_Back_Text(verdict, i18n::Language::English) +
                            (complete ? QString() : QStringLiteral(", not confirmed by an echo")));
        counters_journaled_.erase(journaled);
    }
    if (complete) {
        static const i18n::Bilingual done_title{"Set", "已设置"};
        static const i18n::Bilingual done{"%1 was set: the module confirmed every register and now shows it.",
                                          "%1已设置：模块确认了每个寄存器，现在显示的是新值。"};
        static const i18n::Bilingual shows_other{"%1 was written and confirmed, but the module's next reading shows %2.",
                                                 "%1已写入并确认，但模块的下一次读数为%2。"};
        // Indexed by the verdict's numeric value. Taken does not read it, since the conditional
        // below picks the other sentence first.
        static const i18n::Bilingual other_verdicts[] = {{"", ""}, {"another value", "其他值"}, {"nothing (no reply)", "无（无应答）"}};
        const QString name = names[static_cast<int>(counter)].Pick(Language);
        context_.prompter.Information(done_title.Pick(Language),
                                      verdict == monitor::Read_Back::Taken
                                          ? done.Pick(Language).arg(name)
                                          : shows_other.Pick(Language).arg(name, other_verdicts[static_cast<int>(verdict)].Pick(Language)));
        return;
    }
    static const i18n::Bilingual title{"What the module took", "模块已写入的内容"};
    static const i18n::Bilingual text{"%1 was not confirmed by the module's echo. Read back from address %2: %3.",
                                      "%1未得到模块回显确认。从地址%2回读：%3。"};
    // Each arg() fills the lowest-numbered marker left, so name, address and verdict must be given
    // in this order.
    context_.prompter.Warning(title.Pick(Language), text.Pick(Language)
                                                        .arg(names[static_cast<int>(counter)].Pick(Language))
                                                        .arg(session_.Address())
                                                        .arg(config::Read_Back_Text(verdict, Language)));
}

}  // namespace ui
