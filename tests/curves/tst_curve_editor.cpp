/*
 * Checks the model behind the sender curve editor, which holds eight points, each a signal and a
 * reading, and moves the reading of the selected point by value, key or drag. A setup chosen by
 * sender kind supplies scale, units and captions, and Result gives back the curve to store. The
 * tests cover limits, the order of signals, rounding, and that points nobody touched come back
 * exactly as they were stored.
 */
#include "curves/Curve_Editor_Model.h"
#include "i18n/Language.h"

#include <QTest>

using namespace curves;

namespace {
// Gives each test its own freshly filled set of standard curves, so no test depends on another's
// changes.
Curve_Tables Standard()
{
    Curve_Tables t;
    StandCurve_Value(t);
    return t;
}
}  // namespace

class Tst_Curve_Editor : public QObject {
    Q_OBJECT
private slots:
    void every_whole_reading_reads_back()
    {
        const Curve_Editor_Setup setups[] = {Oil_Pressure_Setup(4, i18n::Language::English), Temperature_Fuel_Setup(1, 3, i18n::Language::English),
                                             Temperature_Fuel_Setup(2, 2, i18n::Language::English), Temperature_Fuel_Setup(3, 1, i18n::Language::English),
                                             Temperature_Fuel_Setup(4, 1, i18n::Language::English)};
        for (const Curve_Editor_Setup& s : setups) {
            Curve_Editor_Model m(s, SenderCurve{});
            // Runs through each whole value up to full scale, because a rounding slip in setting
            // or reading back could hit one value and spare its neighbours.
            for (int r = 0; r <= s.full_scale; ++r) {
                m.Set_Reading(r);
                QCOMPARE(m.Reading(0), r);
            }
        }
    }

    void oil_pressure_editor()
    {
        const Curve_Tables t = Standard();
        Curve_Editor_Model m(Oil_Pressure_Setup(4, i18n::Language::English), t.Curve(Curve_Input::OilIn, 4));
        QCOMPARE(m.Reading(0), 1034);
        QCOMPARE(m.Reading(1), 1034);
        QCOMPARE(m.Reading(7), 0);
        QCOMPARE(m.Signal_Display(), QStringLiteral("0 Ohms"));
        // The reading 1034 is shown as a hundredth in Bar, 10.34 cut to 10.3, and as about 0.145
        // times itself in Psi, 149.9.
        QCOMPARE(m.Secondary_Texts(), (std::pair<QString, QString>{"10.3Bar", "149.9Psi"}));
        m.Set_Reading(200);
        QCOMPARE(m.Secondary_Texts(), (std::pair<QString, QString>{"2.0Bar", "29.0Psi"}));
        // 1200 is full scale for oil pressure, so Key_Up has no room left; below, Key_Down stops
        // at 0 in the same way.
        m.Set_Reading(1200);
        m.Key_Up();
        QCOMPARE(m.Reading(0), 1200);
        m.Set_Reading(0);
        m.Key_Down();
        QCOMPARE(m.Reading(0), 0);
        // Selection wraps round at both ends: left from point 0 goes to point 7, and right from
        // there returns to 0.
        m.Key_Left();
        QCOMPARE(m.SelectedPoint(), 7);
        m.Key_Right();
        QCOMPARE(m.SelectedPoint(), 0);
        // A drag position counts downwards, so a small one means a high reading. Positions beyond
        // the plot are held to the scale: 0 gives 1200 and 100000 gives 0.
        m.Drag_To(0);  // above the plot
        QCOMPARE(m.Reading(0), 1200);
        m.Drag_To(100000);
        QCOMPARE(m.Reading(0), 0);
        QCOMPARE(Oil_Pressure_Setup(1, i18n::Language::Chinese).signal_unit, QStringLiteral("Vol"));
        QCOMPARE(Oil_Pressure_Setup(1, i18n::Language::Chinese).caption, QStringLiteral("油压传感器编辑"));
    }

    void signals_keep_their_order()
    {
        SenderCurve curve;
        curve.SignalPoints = {"0", "10", "80", "100", "160", "200", "300", "400"};
        Curve_Editor_Model m(Oil_Pressure_Setup(2, i18n::Language::English), curve);
        // Typing is not checked until the field is left. An emptied point 3 then takes 80, the
        // signal of its left neighbour, and not its own former 100.
        m.Set_Signal_Text(3, "");
        m.Leave_Signal(3, i18n::Language::English);
        QCOMPARE(m.Signal(3), QStringLiteral("80"));
        // Point 4 is set but never left, so its 60 stays below point 2's 80. Point 3 cannot
        // satisfy both neighbours, which is what makes the choice between them visible.
        m.Set_Signal_Text(4, "60");
        m.Set_Signal_Text(3, "50");
        m.Leave_Signal(3, i18n::Language::English);
        QCOMPARE(m.Signal(3), QStringLiteral("60"));  // the right neighbour wins
        m.Set_Signal_Text(6, "007");
        QCOMPARE(Normalised_Signal("007"), QStringLiteral("7"));
        // Normalising reads a number from the start of the text: leading and trailing zeros go,
        // and a slash ends it although the key filter lets a slash through.
        QCOMPARE(Normalised_Signal("12/5"), QStringLiteral("12"));
        QCOMPARE(Normalised_Signal("2.50"), QStringLiteral("2.5"));
        QVERIFY(Signal_Key_Accepted('.') && Signal_Key_Accepted('/') && Signal_Key_Accepted('7'));
        QVERIFY(!Signal_Key_Accepted('a') && !Signal_Key_Accepted('-'));

        // A signal that cannot be stored in a word is refused when left, and the field gets back
        // what it held.
        for (const char* too_big : {"7327.5", "73299999"}) {
            m.Set_Signal_Text(7, too_big);
            const std::optional<QString> refused = m.Leave_Signal(7, i18n::Language::English);
            // The message counts points from 1, so index 7 is called point 8, and it repeats the
            // text that was typed.
            QVERIFY(refused && refused->contains(too_big) && refused->contains("point 8"));
            QCOMPARE(m.Signal(7), QStringLiteral("400"));
        }
        // The limit fits a 16-bit word that holds tenths: 6553.5 becomes 65535, while 7327.5 would
        // need 73275. An accepted signal returns no message.
        m.Set_Signal_Text(7, "6553.5");  // the largest that fits
        QVERIFY(!m.Leave_Signal(7, i18n::Language::English));
        QCOMPARE(m.Signal(7), QStringLiteral("6553.5"));
    }

    void untouched_points_keep_their_stored_readings()
    {
        SenderCurve curve;
        curve.SignalPoints = {"0", "10", "20", "30", "40", "50", "60", "70"};
        curve.ReadingPoints = {"0", "20", "40", "80", "120", "160", "300", "299.6"};  // beyond the 250 scale
        Curve_Editor_Model m(Temperature_Fuel_Setup(1, 1, i18n::Language::English), curve);
        m.Select(6);
        // Setting a point to the reading it already shows must not count as an edit; otherwise
        // just selecting the 300 point could pull it down to the scale of 250.
        m.Set_Reading(m.Reading(6));  // what showing the point does: nothing moves
        QCOMPARE(*m.Result(), curve);
        m.Select(5);
        m.Key_Down();
        // One key press rewrites point 5 from 160 to 159. Points 6 and 7 keep their text,
        // including the fraction in 299.6, since they were not edited.
        const SenderCurve after = *m.Result();
        QCOMPARE(after.ReadingPoints[5], QStringLiteral("159"));
        QCOMPARE(after.ReadingPoints[6], QStringLiteral("300"));
        QCOMPARE(after.ReadingPoints[7], QStringLiteral("299.6"));
    }

    void ok_without_changes_stores_the_same_curve()
    {
        const Curve_Tables t = Standard();
        for (int entry = 0; entry < 11; ++entry) {
            const SenderCurve& curve = t.Curve(Curve_Input::OilIn, entry);
            // Comparing whole curves catches a changed text as well as a changed value, so opening
            // the editor and pressing OK must not reformat anything.
            QCOMPARE(*Curve_Editor_Model(Oil_Pressure_Setup(entry, i18n::Language::English), curve).Result(), curve);
        }
        const SenderCurve& pt100 = t.Curve(Curve_Input::TemIn, 10);
        QCOMPARE(*Curve_Editor_Model(Temperature_Fuel_Setup(1, 10, i18n::Language::English), pt100).Result(), pt100);
    }

    void temperature_and_fuel_setups()
    {
        const Curve_Tables t = Standard();
        // The first argument picks the kind of sender: 1 temperature, 2 fuel level, 3 pressure, 4
        // charger voltage. Kind 0 stands for no choice and is tried at the end.
        Curve_Editor_Model pt100(Temperature_Fuel_Setup(1, 10, i18n::Language::English), t.Curve(Curve_Input::TemIn, 10));
        QCOMPARE(pt100.Reading(0), 0);
        QCOMPARE(pt100.Secondary_Texts().first, QStringLiteral("32°F"));
        QCOMPARE(pt100.Setup().axis_texts, (QStringList{"250", "200", "150", "100", "50", "0"}));
        QCOMPARE(pt100.Setup().plot_top, 720.0);
        // 81 degrees Celsius is 81 * 9 / 5 + 32 = 177.8, which is rounded to 178 and not cut to
        // 177.
        pt100.Set_Reading(81);
        QCOMPARE(pt100.Secondary_Texts().first, QStringLiteral("178°F"));

        const Curve_Editor_Setup fuel = Temperature_Fuel_Setup(2, 2, i18n::Language::English);
        QCOMPARE(fuel.caption, QStringLiteral("Edit Custom Fuel Level sender"));
        QCOMPARE(fuel.unit_text, QStringLiteral("%"));
        QCOMPARE(fuel.signal_unit, QStringLiteral("Vol"));
        QCOMPARE(fuel.full_scale, 200);
        QCOMPARE(fuel.secondary, Secondary::None);
        QCOMPARE(fuel.plot_top, 670.0);

        Curve_Editor_Model pressure(Temperature_Fuel_Setup(3, 3, i18n::Language::English), t.Curve(Curve_Input::BA2In, 3));
        QCOMPARE(pressure.Setup().caption, QStringLiteral("Edit Custom Oil pressure sender"));
        QCOMPARE(pressure.Setup().full_scale, 1200);
        QCOMPARE(pressure.Secondary_Texts(), (std::pair<QString, QString>{"0.0Bar", "0.0Psi"}));

        const Curve_Editor_Setup charger = Temperature_Fuel_Setup(4, 1, i18n::Language::Chinese);
        QCOMPARE(charger.signal_unit, QStringLiteral("Vol"));
        QCOMPARE(charger.unit_text, QStringLiteral("Vol"));
        QCOMPARE(charger.full_scale, 50);
        QCOMPARE(charger.caption, QStringLiteral("充电机电压编辑"));
        QCOMPARE(Temperature_Fuel_Setup(4, 1, i18n::Language::English).title, QStringLiteral(" Charger D+(WL) curve"));

        // No curve chosen yet: nothing to store, and nothing divides by the missing scale.
        Curve_Editor_Model none(Temperature_Fuel_Setup(0, 0, i18n::Language::English), SenderCurve{});
        none.Key_Up();
        none.Drag_To(100);
        QCOMPARE(none.Reading(0), 0);
        // Result is empty here, so a caller has to test it before using the curve.
        QVERIFY(!none.Result());
    }
};

QTEST_GUILESS_MAIN(Tst_Curve_Editor)
#include "tst_curve_editor.moc"
