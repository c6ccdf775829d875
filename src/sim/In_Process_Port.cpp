/*
 * Carries requests from a port object to simulated controllers in the same process. Write obtains
 * the replies at once, then leaves a timer to put each into incoming_ and signal the reader. Open
 * claims the line for one port at a time and Close gives it back.
 */
#include "sim/In_Process_Port.h"

#include "link/FrameCodec.h"
#include "link/Tcp_Port.h"

#include <QTimer>

#include <cmath>

namespace sim {

std::vector<QByteArray> In_Process_Line::Answer(const QByteArray& request)
{
    line_.Advance();
    line_.Restart_Frame();  // every write is one whole request
    return line_.Feed(request);
}

bool In_Process_Line::Take()
{
    if (held_) return false;
    held_ = true;
    return true;
}

In_Process_Port::In_Process_Port(In_Process_Line& line, const QString& name, QObject* parent)
    : Serial_Port(parent), line_(line), name_(name)
{
}

comlink::Serial_Port::Open_Result In_Process_Port::Open(const QString& device)
{
    // Gives back a line this port already holds; otherwise reopening it would fail at Take.
    Close();
    device_ = device;
    error_text_.clear();
    if (device != name_) {
        error_text_ = QStringLiteral("no such simulated line");
        return Open_Result::Not_Found;
    }
    if (!line_.Take()) {
        error_text_ = QStringLiteral("held by another window or line of this program");
        return Open_Result::Already_Open;
    }
    open_ = true;
    ++session_;
    return Open_Result::Opened;
}

void In_Process_Port::Close()
{
    if (!open_) return;
    open_ = false;
    ++session_;
    incoming_.clear();
    line_.Release();
}

bool In_Process_Port::Write(const QByteArray& bytes)
{
    if (!open_) return false;
    for (const QByteArray& reply : line_.Answer(bytes)) {
        // An 8-byte request with a 7-byte reply waits 15 byte times, rounded up to whole
        // milliseconds.
        const int on_the_line_ms = int(std::ceil((bytes.size() + reply.size()) * comlink::Byte_Time_Ms));
        QTimer::singleShot(on_the_line_ms, this, [this, reply, session = session_] {
            if (!open_ || session != session_) return;
            incoming_ += reply;
            emit Ready_Read();
        });
    }
    return true;
}

Demo_Line::Demo_Line(Model model) : controller(model, 1), line(controller)
{
    comlink::Register_In_Process_Port(Port_Name, [this](QObject* parent) {
        return std::make_unique<In_Process_Port>(line, Port_Name, parent);
    });
}

// The registered factory captures this object, so it is replaced by an empty one before the line
// goes.
Demo_Line::~Demo_Line() { comlink::Register_In_Process_Port(Port_Name, {}); }

}  // namespace sim
