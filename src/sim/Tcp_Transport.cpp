/*
 * Serves simulated controllers over TCP. Bytes from any socket go into the one shared line_, and
 * replies return to the socket whose data completed the request.
 */
#include "sim/Tcp_Transport.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace sim {

Tcp_Transport::Tcp_Transport(Controller_Model& model, QObject* parent) : QObject(parent), line_(model)
{
    connect(&server_, &QTcpServer::newConnection, this, &Tcp_Transport::On_Connection);
}

bool Tcp_Transport::Listen(const QString& host, quint16 port, QString* error)
{
    if (server_.listen(QHostAddress(host), port)) return true;
    if (error) *error = QStringLiteral("cannot listen on %1:%2: %3").arg(host).arg(port).arg(server_.errorString());
    return false;
}

QString Tcp_Transport::Address() const
{
    // Asks the server itself, so listening on port 0 reports the port the system chose.
    return QStringLiteral("tcp://%1:%2").arg(server_.serverAddress().toString()).arg(server_.serverPort());
}

void Tcp_Transport::Drop_Connections()
{
    // Pending and accepted sockets are children of the server, so this finds them without a list.
    for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>()) socket->abort();
}

void Tcp_Transport::On_Connection()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // Half a request from an earlier connection must not join this one's first bytes.
        line_.Restart_Frame();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            for (const QByteArray& reply : line_.Feed(socket->readAll())) socket->write(reply);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

}  // namespace sim
