#pragma once
#include "common/Main_Window_Fixture.h"
#include "i18n/Language.h"
#include "link/Qt_Serial_Port.h"
#include "sim/Controller_Model.h"
#include "sim/Pty_Transport.h"

#include <QTemporaryDir>

// A simulated controller on a pseudo-terminal.
struct Simulated_Module {
    QTemporaryDir dir;
    sim::Controller_Model model;
    sim::Pty_Transport transport{model};
    explicit Simulated_Module(sim::Model kind, int address = 1) : model(kind, address)
    {
        transport.Start(dir.filePath("module"));
    }
    QString Path() const { return transport.Port_Path(); }
};

// A main window that talks to a simulated controller through a real serial port.
struct Simulated_Window {
    Simulated_Module module;
    comlink::Qt_Serial_Port port;
    Main_Window_Fixture f;
    explicit Simulated_Window(sim::Model kind) : module(kind) {}
    ui::FrmMain& Open(int level, i18n::Language Language, int reply_window_ms)
    {
        return f.Open(level, Language, {module.Path()}, &port, reply_window_ms);
    }
};
