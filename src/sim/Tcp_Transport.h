#pragma once
#include "sim/Line_Controllers.h"

#include <QObject>
#include <QTcpServer>

#include <memory>

class QTcpSocket;

namespace sim {

// Puts simulated controllers behind a TCP listener, as a serial device server would put a real
// line: the tool's RTU frames come in unchanged and the replies go back the same way.
class Tcp_Transport : public QObject {
    Q_OBJECT
public:
    Tcp_Transport(Controller_Model& model, QObject* parent = nullptr);

    void Add_Model(Controller_Model& model) { line_.Add(model); }
    // Listens on HOST:PORT (port 0: any free one); false with `error` set when it cannot.
    bool Listen(const QString& host, quint16 port, QString* error = nullptr);
    quint16 Port() const { return server_.serverPort(); }
    QString Address() const;  // "tcp://HOST:PORT"
    // Drops every connection, as a device server that restarts (the listener stays).
    void Drop_Connections();

private:
    void On_Connection();
    Line_Controllers line_;
    QTcpServer server_;
};

}  // namespace sim
