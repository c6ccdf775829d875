#pragma once
#include "access/Password_Store.h"
#include "i18n/Language.h"
#include "common/Fake_Serial_Port.h"
#include "common/Scripted_Prompter.h"
#include "ui/FrmMain.h"

#include <QDebug>
#include <QLabel>
#include <QTemporaryDir>

#include <memory>

// A main window after its load, on a port of the test's choosing, with scripted prompts and a
// password store in a temporary folder.
struct Main_Window_Fixture {
    QTemporaryDir dir;
    app::Global_State global;
    Scripted_Prompter prompter;
    Fake_Serial_Port fake_port;
    security::Password_Store store{dir.path(), security::Hash_Cost::Minimal};
    std::optional<QString> next_password;  // what the password window answers; empty: Cancel
    QString demo_port;                     // the built-in simulator's port, when started with --demo
    std::optional<bool> demo_auto_start;
    QStringList named_ports;               // the ports given with --port
    std::unique_ptr<ui::FrmMain> window;

    ui::FrmMain& Open(int level, i18n::Language Language, const QStringList& ports = {},
                      comlink::Serial_Port* port = nullptr,
                      int reply_window_ms = comlink::Conversation::Default_Reply_Window_Ms)
    {
        global.AccessLevel = static_cast<app::Access_Level>(level);
        global.Language = Language;
        ui::Main_Window_Services services{global, prompter, port ? *port : fake_port, ports, store, {}};
        services.ask_new_password = [this](QWidget*) { return next_password; };
        services.reply_window_ms = reply_window_ms;
        services.demo_port = demo_port;
        services.demo_auto_start = demo_auto_start;
        services.named_ports = named_ports;
        window = std::make_unique<ui::FrmMain>(std::move(services));
        window->Load();
        return *window;
    }
    template <class W>
    W* Find(const QString& name)
    {
        W* w = window->findChild<W*>(name);
        if (!w) qWarning() << "no control" << name;
        return w;
    }
    QString Text(const QString& label) { return Find<QLabel>(label)->text(); }
    bool Shown(const QString& name) { return !Find<QWidget>(name)->isHidden(); }
};
