#pragma once
#include "link/Serial_Port.h"
#include "sim/Controller_Model.h"
#include "sim/Line_Controllers.h"

#include <vector>

namespace sim {

// Simulated controllers on a line inside the program (the demo): no pseudo-terminal or network,
// the same on every platform. Like a real device it has one opener at a time.
class In_Process_Line {
public:
    explicit In_Process_Line(Controller_Model& first) : line_(first) {}
    void Add_Model(Controller_Model& model) { line_.Add(model); }

    // The replies to one request as the tool wrote it.
    std::vector<QByteArray> Answer(const QByteArray& request);
    bool Take();
    void Release() { held_ = false; }

private:
    Line_Controllers line_;
    bool held_ = false;
};

// A port on such a line under a name of its own. A reply arrives after the time its request and
// its bytes take on the 9600-baud 8N2 line.
class In_Process_Port final : public comlink::Serial_Port {
    Q_OBJECT
public:
    In_Process_Port(In_Process_Line& line, const QString& name, QObject* parent = nullptr);
    ~In_Process_Port() override { Close(); }

    Open_Result Open(const QString& device) override;
    void Close() override;
    bool Is_Open() const override { return open_; }
    QString Device() const override { return device_; }
    bool Write(const QByteArray& bytes) override;
    qint64 Bytes_Waiting() const override { return incoming_.size(); }
    QByteArray Take_All() override { return std::exchange(incoming_, QByteArray()); }
    QByteArray Peek_All() const override { return incoming_; }
    void Clear() override { incoming_.clear(); }
    QString Error_Text() const override { return error_text_; }

private:
    In_Process_Line& line_;
    QString name_;
    QString device_;
    QString error_text_;
    QByteArray incoming_;
    bool open_ = false;
    quint64 session_ = 0;  // replies of an earlier opening are not delivered to a later one
};

// The demo's controller on a line of its own inside the program, opened by name ("SIM") like a
// device for as long as it exists.
struct Demo_Line {
    static inline const QString Port_Name = QStringLiteral("SIM");
    explicit Demo_Line(Model model);
    ~Demo_Line();
    Controller_Model controller;
    In_Process_Line line;
};

}  // namespace sim
