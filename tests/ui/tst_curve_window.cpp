// The curve editors opened from the main window.
#include "common/Main_Window_Fixture.h"
#include "i18n/Language.h"
#include "ui/Curve_Editor_Window.h"
#include "ui/Edit_Config_Page.h"
#include "ui/Up_Down.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace ui;

// Drives the curve editor dialog from the main window's own controls and checks what ends up in
// the window's curve tables. Where a dialog is opened, the test first replaces Run_Dialog with a
// lambda that gets the dialog, works it with keys and clicks and returns its result. The click on
// a curve button, or a double click on the tab strip, runs that lambda before it returns, so the
// checks can follow directly. Every test opens a window of its own, so no edit carries over to the
// next.
class Tst_Curve_Window : public QObject {
    Q_OBJECT
private slots:
    void oil_pressure_curve_is_edited_and_stored()
    {
        Main_Window_Fixture f;
        FrmMain& w = f.Open(3, i18n::Language::English);
        // The combo index is also the curve's index in the tables: entry 4 chosen here is read
        // back below as Curve(OilIn, 4).
        f.Find<QComboBox>("Edit_OilIn_Combo")->setCurrentIndex(4);  // DATCON 10 bar
        w.Run_Dialog = [](QDialog& dialog) {
            auto* up_down = dialog.findChild<Up_Down*>("UpDown1");
            // QCOMPARE cannot be used in a lambda that returns int. Rejecting instead stores
            // nothing, so the comparisons after the click fail.
            if (up_down->value() != 1034) return int(QDialog::Rejected);
            // The Right key moves the selection from point 0 to point 1, so 900 goes to
            // ReadingPoints[1] and ReadingPoints[0] keeps 1034.
            QTest::keyClick(dialog.findChild<QLineEdit*>("Text1(0)"), Qt::Key_Right);  // point 1
            up_down->setValue(900);
            auto* field = dialog.findChild<QLineEdit*>("Text1(7)");
            field->setFocus();
            field->selectAll();
            // With the old text selected, typing replaces it: "2a1x0" leaves "210".
            QTest::keyClicks(field, "2a1x0");  // letters are dropped
            dialog.findChild<QPushButton*>("OK_Command")->click();
            return dialog.result();
        };
        f.Find<QPushButton>("OPCurve_Command")->click();
        const curves::SenderCurve& curve = w.Curves().Curve(curves::Curve_Input::OilIn, 4);
        QCOMPARE(curve.ReadingPoints[0], QStringLiteral("1034"));
        QCOMPARE(curve.ReadingPoints[1], QStringLiteral("900"));
        QCOMPARE(curve.SignalPoints[7], QStringLiteral("210"));
    }

    // Edits are never lost without a word: Enter stores the curve, Escape on a changed curve asks
    // (and stays open when the user keeps the changes), Escape on an unchanged one just leaves.
    void enter_stores_and_escape_on_a_changed_curve_asks_data()
    {
        QTest::addColumn<bool>("change");
        QTest::addColumn<int>("key");
        QTest::addColumn<QList<bool>>("answers");  // to "throw the changes away?"
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("questions");
        QTest::newRow("Enter in a signal field stores") << true << int(Qt::Key_Return) << QList<bool>{} << true << 0;
        // Answering false keeps the dialog open, so the Enter that follows stores the curve: one
        // question, and stored.
        QTest::newRow("Escape, keep editing, then Enter") << true << int(Qt::Key_Escape) << QList<bool>{false} << true << 1;
        QTest::newRow("Escape, throw away") << true << int(Qt::Key_Escape) << QList<bool>{true} << false << 1;
        QTest::newRow("Escape on an unchanged curve") << false << int(Qt::Key_Escape) << QList<bool>{} << false << 0;
    }
    void enter_stores_and_escape_on_a_changed_curve_asks()
    {
        QFETCH(bool, change);
        QFETCH(int, key);
        QFETCH(QList<bool>, answers);
        QFETCH(bool, stored);
        QFETCH(int, questions);
        Main_Window_Fixture f;
        FrmMain& w = f.Open(3, i18n::Language::English);
        // A copy, not a reference, since storing changes the table entry. No combo is set here:
        // the rows that store pass only if the new window's sender for this input is entry 8.
        const curves::SenderCurve before = w.Curves().Curve(curves::Curve_Input::TemIn, 8);
        f.prompter.answers = answers;
        w.Run_Dialog = [&](QDialog& dialog) {
            // The dialog must be shown, as isVisible() below tells whether the key closed it.
            dialog.show();
            // No point has been selected yet, so the 10 goes to point 0.
            if (change) dialog.findChild<Up_Down*>("UpDown1")->setValue(10);
            auto* field = dialog.findChild<QLineEdit*>("Text1(2)");
            QTest::keyClick(field, Qt::Key(key));
            // Kept open after "keep editing": Enter then stores.
            if (dialog.isVisible()) QTest::keyClick(field, Qt::Key_Return);
            return dialog.result();
        };
        f.Find<QPushButton>("TemFuelCurve_Command")->click();
        QCOMPARE(f.prompter.asked.size(), questions);
        // Compared in both directions: a lost edit fails the rows that store, an unwanted one
        // fails the others.
        QCOMPARE(w.Curves().Curve(curves::Curve_Input::TemIn, 8) != before, stored);
        if (stored) QCOMPARE(w.Curves().Curve(curves::Curve_Input::TemIn, 8).ReadingPoints[0], QStringLiteral("10"));
    }

    void signal_fields_edit_with_home_end_delete_and_refuse_too_big()
    {
        Main_Window_Fixture f;
        FrmMain& w = f.Open(3, i18n::Language::English);
        f.Find<QComboBox>("Edit_OilIn_Combo")->setCurrentIndex(4);
        QStringList warned;
        w.Run_Dialog = [&warned](QDialog& dialog) {
            dialog.show();
            QApplication::setActiveWindow(&dialog);  // focus moves only within the active window
            // The cast is valid because the button clicked below opens a Curve_Editor_Window; Warn
            // is needed from that type.
            auto& editor = static_cast<Curve_Editor_Window&>(dialog);
            editor.Warn = [&warned](const QString& text) { warned << text; };
            auto* field = dialog.findChild<QLineEdit*>("Text1(7)");
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, "1219");
            // "1219" becomes "219" with Home and Delete, then "2195" with End and 5.
            QTest::keyClick(field, Qt::Key_Home);
            QTest::keyClick(field, Qt::Key_Delete);
            QTest::keyClick(field, Qt::Key_End);
            QTest::keyClicks(field, "5");
            if (field->text() != "2195") return int(QDialog::Rejected);
            // Too large for a configuration word: refused on leaving, the field gets its value back.
            auto* other = dialog.findChild<QLineEdit*>("Text1(6)");
            other->setFocus();
            other->selectAll();
            QTest::keyClicks(other, "9999");  // four characters at most here, and still too large
            // Moving the focus away from field 6 triggers its check before OK is clicked.
            field->setFocus();
            dialog.findChild<QPushButton*>("OK_Command")->click();
            return dialog.result();
        };
        const QString before6 = w.Curves().Curve(curves::Curve_Input::OilIn, 4).SignalPoints[6];
        f.Find<QPushButton>("OPCurve_Command")->click();
        // Exactly one warning: field 6 has its old value back by the time OK is clicked, so OK
        // does not warn again.
        QCOMPARE(warned.size(), 1);
        QVERIFY(warned[0].contains("9999"));
        const curves::SenderCurve& curve = w.Curves().Curve(curves::Curve_Input::OilIn, 4);
        QCOMPARE(curve.SignalPoints[7], QStringLiteral("2195"));
        QCOMPARE(curve.SignalPoints[6], before6);
    }

    // An input that is not used has no curve: its "Curve…" button is off until a sender is chosen.
    void no_curve_for_an_unused_input()
    {
        Main_Window_Fixture f;
        f.Open(3, i18n::Language::English);
        // Both states are tried on the same combo, so the button is seen to switch off and on
        // again.
        for (const auto& [list, button] : {std::pair{"Edit_TemIn_Combo", "TemFuelCurve_Command"},
                                           std::pair{"Edit_BA3In_Combo", "Analog3_Command"}}) {
            auto* combo = f.Find<QComboBox>(QLatin1String(list));
            combo->setCurrentIndex(0);  // "Not used"
            QVERIFY(!f.Find<QPushButton>(QLatin1String(button))->isEnabled());
            combo->setCurrentIndex(3);
            QVERIFY(f.Find<QPushButton>(QLatin1String(button))->isEnabled());
        }
    }

    void no_curve_before_a_curve_button()
    {
        Main_Window_Fixture f;
        FrmMain& w = f.Open(3, i18n::Language::English);
        // A copy of all the tables, so that a change to any curve would show.
        const curves::Curve_Tables before = w.Curves();
        bool opened = false;
        w.Run_Dialog = [&opened](QDialog& dialog) {
            opened = true;
            dialog.findChild<QPushButton*>("OK_Command")->click();
            return dialog.result();
        };
        QTabBar* strip = f.Find<QTabWidget>("SSTab3")->tabBar();
        QTest::mouseDClick(strip, Qt::LeftButton, {}, strip->tabRect(0).center());
        // Without this check the comparison below would also pass if no dialog had opened.
        QVERIFY(opened);
        QVERIFY(w.Curves() == before);  // OK with no curve chosen stores nothing
    }

    void double_click_reopens_the_last_curve()
    {
        Main_Window_Fixture f;
        FrmMain& w = f.Open(3, i18n::Language::Chinese);
        QString opened;
        w.Run_Dialog = [&opened](QDialog& dialog) {
            opened = dialog.windowTitle();
            // Even a rejected dialog counts as the last curve: the double click below opens it
            // again.
            return int(QDialog::Rejected);
        };
        f.Find<QComboBox>("Edit_BA2In_Combo")->setCurrentIndex(4);
        f.Find<QPushButton>("Analog2_Command")->click();
        QCOMPARE(opened, QStringLiteral("自定义温度传感器编辑"));
        // Cleared so that the second comparison cannot pass on the title left by the first
        // opening.
        opened.clear();
        QTabBar* strip = f.Find<QTabWidget>("SSTab3")->tabBar();
        QTest::mouseDClick(strip, Qt::LeftButton, {}, strip->tabRect(0).center());
        QCOMPARE(opened, QStringLiteral("自定义温度传感器编辑"));
    }
};

// Supplies main() with the application object the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(Tst_Curve_Window)
#include "tst_curve_window.moc"
