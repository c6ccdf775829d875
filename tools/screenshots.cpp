// Takes a picture of every page of the main window, both models and both languages, against the
// built-in demo controller (port "SIM"), and of the login, the curve editor, the compare window and
// the write's progress: for the manual and for looking at the layout. Each picture's name is printed
// with the window's size, so a page that made the window grow shows at once.
//   kpl_screenshots OUT_DIR
// Run it on a screen of the size to check, e.g. xvfb-run -s "-screen 0 1366x768x24", and with
// QT_SCALE_FACTOR=1.5 on a 1920x1080 screen for a scaled one.
#include "access/Builtin_Passwords.h"
#include "access/Password_Store.h"
#include "app/App_State.h"
#include "link/Prompter.h"
#include "link/Tcp_Port.h"
#include "sim/In_Process_Port.h"
#include "ui/Compare_Window.h"
#include "ui/DeliverDialog.h"
#include "ui/FrmAccess.h"
#include "ui/FrmMain.h"
#include "ui/Site_Controller.h"
#include "ui/Site_Page.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

namespace {
// A tool that takes pictures waits for the window to settle; the program itself never does this.
void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Shoot(QWidget& window, const QString& path)
{
    QTextStream(stdout) << QFileInfo(path).fileName() << ' ' << window.width() << 'x' << window.height() << " min " << window.minimumSizeHint().width() << 'x' << window.minimumSizeHint().height() << '\n';
    window.grab().save(path);
}

// Says yes to every question and remembers nothing: the pictures need no answers.
class Yes_Prompter final : public comlink::Prompter {
public:
    void Information(const QString&, const QString&) override {}
    void Warning(const QString&, const QString&) override {}
    bool Ok_Cancel(const QString&, const QString&) override { return true; }
    bool Retry_Cancel(const QString&, const QString&) override { return false; }
    QString Open_File_Name(const QString&, const QString&) override { return {}; }
    QString Save_File_Name(const QString&, const QString&) override { return {}; }
};

void Shoot_Login(app::Global_State& global, security::Password_Store& store, comlink::Prompter& prompter, const QString& path)
{
    ui::FrmAccess login(global, store, security::Builtin_Passwords::Load(store.Folder()), prompter);
    login.show();
    Wait(300);
    Shoot(login, path);
}

// The windows that open from the pages: a curve, the comparison with the controller, a write.
void Shoot_Windows(ui::FrmMain& window, const QString& prefix)
{
    window.SSTab1->setCurrentIndex(ui::FrmMain::Edit_Config_Tab);
    window.Run_Dialog = [&](QDialog& dialog) {
        dialog.show();
        Wait(300);
        Shoot(dialog, prefix + QStringLiteral("curve.png"));
        return int(QDialog::Rejected);
    };
    window.findChild<QPushButton*>(QStringLiteral("OPCurve_Command"))->click();

    window.SSTab1->setCurrentIndex(ui::FrmMain::Config_Manager_Tab);
    const char* const changed[] = {"Gens_OV_HScroll", "Gens_LV_HScroll", "Mains_OV_HScroll"};
    for (const char* name : changed) {
        auto* bar = window.findChild<QScrollBar*>(QLatin1String(name));
        bar->setValue(bar->value() + (bar->value() < bar->maximum() ? 1 : -1));
    }
    window.findChild<QAction*>(QStringLiteral("Compare_Controller_Action"))->trigger();
    Wait(3000);
    if (auto* compare = window.findChild<ui::Compare_Window*>()) {
        Shoot(*compare, prefix + QStringLiteral("compare.png"));
        compare->close();
    }
    window.findChild<QPushButton*>(QStringLiteral("Write_Command"))->click();
    // The progress shows once the controller's configuration has been read for the plan.
    for (int tries = 0; tries < 100; ++tries) {
        Wait(50);
        for (ui::DeliverDialog* progress : window.findChildren<ui::DeliverDialog*>())
            if (progress->isVisible()) {
                Wait(150);
                Shoot(*progress, prefix + QStringLiteral("write.png"));
                Wait(4000);
                return;
            }
    }
}
}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(out);
    for (const bool auto_start : {false, true}) {
        for (const i18n::Language language : {i18n::Language::English, i18n::Language::Chinese}) {
            QTemporaryDir dir;
            sim::Demo_Line demo(auto_start ? sim::Model::Auto_Start : sim::Model::Amf);
            comlink::Any_Port port;
            app::Global_State global;
            global.Language = language;
            Yes_Prompter prompter;
            security::Password_Store store(dir.path());
            const QString lang = i18n::Is_Chinese(language) ? QStringLiteral("zh") : QStringLiteral("en");
            if (!auto_start) Shoot_Login(global, store, prompter, QStringLiteral("%1/%2-login.png").arg(out, lang));
            global.AccessLevel = app::Access_Level::Engineer;
            ui::Main_Window_Services services{global, prompter, port, {sim::Demo_Line::Port_Name}, store, {}};
            services.demo_port = sim::Demo_Line::Port_Name;
            services.demo_auto_start = auto_start;
            ui::FrmMain window(std::move(services));
            window.show();
            window.Load();
            const QString tag = QStringLiteral("%1-%2").arg(auto_start ? "asm" : "amf", lang);
            window.SSTab1->setCurrentIndex(ui::FrmMain::Remote_Tab);
            Wait(3500);
            auto* remote = window.findChild<QTabWidget*>(QStringLiteral("SSTab9"));
            // Ten readings on the trend: the window must keep its size.
            auto* readings = window.findChild<QListWidget*>(QStringLiteral("Trend_Readings"));
            for (int i = 0; i < std::min(10, readings->count()); ++i) readings->item(i)->setCheckState(Qt::Checked);
            for (int t = 0; t < remote->count(); ++t) {
                remote->setCurrentIndex(t);
                Wait(1200);
                Shoot(window, QStringLiteral("%1/%2-remote-%3.png").arg(out, tag).arg(t));
            }
            // The Site tab after a scan of the first addresses (the demo controller answers at 1).
            window.SSTab1->setCurrentIndex(ui::FrmMain::Site_Tab);
            window.Site().Scan_Range = {1, 3};
            window.Site_View().Site_Scan_Command->click();
            Wait(3000);
            Shoot(window, QStringLiteral("%1/%2-site.png").arg(out, tag));
            for (int page : {ui::FrmMain::Config_Manager_Tab, ui::FrmMain::Setup_Tab}) {
                window.SSTab1->setCurrentIndex(page);
                Wait(200);
                Shoot(window, QStringLiteral("%1/%2-page-%3.png").arg(out, tag).arg(page));
            }
            window.SSTab1->setCurrentIndex(ui::FrmMain::Edit_Config_Tab);
            auto* editor = window.findChild<QTabWidget*>(QStringLiteral("SSTab2"));
            for (int t = 0; t < editor->count(); ++t) {
                editor->setCurrentIndex(t);
                Wait(200);
                Shoot(window, QStringLiteral("%1/%2-editor-%3.png").arg(out, tag).arg(t));
                // The strips within the page, each of their pages.
                for (QTabWidget* nested : editor->widget(t)->findChildren<QTabWidget*>()) {
                    for (int n = 1; n < nested->count(); ++n) {
                        nested->setCurrentIndex(n);
                        Wait(100);
                        Shoot(window, QStringLiteral("%1/%2-editor-%3-%4.png").arg(out, tag).arg(t).arg(n));
                    }
                    nested->setCurrentIndex(0);
                }
            }
            editor->setCurrentIndex(0);
            if (!auto_start) Shoot_Windows(window, QStringLiteral("%1/%2-").arg(out, tag));
            window.SSTab1->setCurrentIndex(ui::FrmMain::Config_Manager_Tab);
            Wait(100);
            window.hide();
        }
    }
    return 0;
}
