// Takes a picture of every page of the main window, both models and both languages, against the
// built-in simulator: for looking at the layout (QT_SCALE_FACTOR=1.5 for a scaled screen).
//   kpl_screenshots OUT_DIR
#include "access/Password_Store.h"
#include "app/App_State.h"
#include "link/Qt_Serial_Port.h"
#include "sim/Controller_Model.h"
#include "sim/Pty_Transport.h"
#include "ui/Edit_Config_Page.h"
#include "ui/FrmMain.h"
#include "ui/Qt_Prompter.h"
#include "ui/Remote_Instrumentation_Page.h"
#include "ui/Site_Page.h"

#include <QPushButton>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QTextStream>
#include <QEventLoop>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {
void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Shoot(QWidget& window, const QString& path)
{
    // The window's size on the screen, beside each picture: a page that made it grow shows here.
    QTextStream(stdout) << QFileInfo(path).fileName() << ' ' << window.width() << 'x' << window.height() << '\n';
    window.grab().save(path);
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
            sim::Controller_Model model(auto_start ? sim::Model::Auto_Start : sim::Model::Amf, 1);
            sim::Pty_Transport transport(model);
            transport.Start(dir.filePath("module"));
            comlink::Qt_Serial_Port port;
            app::Global_State global;
            global.AccessLevel = app::Access_Level::Engineer;
            global.Language = language;
            ui::Qt_Prompter prompter;
            security::Password_Store store(dir.path());
            ui::FrmMain window(ui::Main_Window_Services{global, prompter, port, {transport.Port_Path()}, store, {}});
            window.show();
            window.Load();
            const QString tag = QStringLiteral("%1-%2").arg(auto_start ? "asm" : "amf", i18n::Is_Chinese(language) ? "zh" : "en");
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
            // The Site tab after a scan of the first addresses (the simulator answers at 1).
            window.SSTab1->setCurrentIndex(ui::FrmMain::Site_Tab);
            window.Site().Scan_Range = {1, 3};
            window.Site().Site_Scan_Command->click();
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
            window.SSTab1->setCurrentIndex(ui::FrmMain::Config_Manager_Tab);
            Wait(100);
            window.hide();
        }
    }
    return 0;
}
