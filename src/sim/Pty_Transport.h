#pragma once
#include "sim/Controller_Model.h"
#include "sim/Line_Controllers.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <memory>

namespace sim {

// Puts a controller on a pseudo-terminal: the tool opens the slave side (through a symlink the
// user names), the simulator answers on the master side.
class Pty_Transport : public QObject {
    Q_OBJECT
public:
    Pty_Transport(Controller_Model& model, QObject* parent = nullptr);
    ~Pty_Transport() override;

    // Opens the pseudo-terminal and links `link_path` to it; an existing symlink there is
    // replaced, any other file is left alone and the start fails. Empty path: no link.
    bool Start(const QString& link_path, QString* error = nullptr);
    // The slave device (/dev/pts/N) and the path the tool should open.
    QString Slave_Device() const { return slave_name_; }
    QString Port_Path() const { return link_path_.isEmpty() ? slave_name_ : link_path_; }

    // Another controller on the same line, at its own address (an RS-485 bus).
    void Add_Model(Controller_Model& model) { line_.Add(model); }

    // Pace replies at the 9600-baud 8N2 line time (about 1.15 ms a byte).
    void Set_Line_Timing(bool on) { line_timing_ = on; }

    // Faults of a real line, for tests: a silent module (requests are read and dropped), and one
    // reply held back for a while, so that it arrives after the tool stopped waiting for it.
    void Set_Silent(bool silent) { silent_ = silent; }
    void Delay_Next_Reply(int ms) { delay_next_ms_ = ms; }
    // The next reply goes out with its last byte changed (a damaged checksum) or cut short.
    void Damage_Next_Reply() { damage_next_ = true; }
    void Cut_Next_Reply(int bytes) { cut_next_ = bytes; }

private:
    void On_Readable();
    void Send(const QByteArray& reply);
    void Drain_Pending();
    void Stop();

    Line_Controllers line_;
    int master_fd_ = -1;
    int slave_fd_ = -1;  // kept open so the master never sees a hang-up between the tool's sessions
    QString slave_name_;
    QString link_path_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer clock_timer_;
    QElapsedTimer since_last_byte_;
    QTimer pacing_timer_;
    QByteArray pending_;
    bool line_timing_ = false;
    bool silent_ = false;
    int delay_next_ms_ = 0;
    bool damage_next_ = false;
    int cut_next_ = 0;
};

}  // namespace sim
