/*
 * Stands in for a serial port without hardware: Write records a frame and hands it to respond, and
 * Deliver_Later fills the buffer from a timer and raises Ready_Read. Reading empties the buffer,
 * peeking does not. Timed delivery needs a running event loop.
 */
#pragma once
#include "link/Serial_Port.h"

#include <QTimer>

#include <functional>

// An in-memory port. `respond` sees every frame written and may schedule reply bytes with
// Deliver_Later; delivery raises Ready_Read like a real port.
class Fake_Serial_Port final : public comlink::Serial_Port {
public:
    std::function<void(const QByteArray& frame)> respond;
    QList<QByteArray> written;
    Open_Result open_result = Open_Result::Opened;

    Open_Result Open(const QString& device) override
    {
        device_ = device;
        // A refused open also leaves a port that was open closed, while Device() already names the
        // new one.
        open_ = open_result == Open_Result::Opened;
        return open_result;
    }
    void Close() override { open_ = false; }
    bool Is_Open() const override { return open_; }
    QString Device() const override { return device_; }
    bool Write(const QByteArray& bytes) override
    {
        if (!open_) return false;
        written << bytes;
        if (respond) respond(bytes);
        return true;
    }
    qint64 Bytes_Waiting() const override { return buffer_.size(); }
    QByteArray Take_All() override { return std::exchange(buffer_, {}); }
    QByteArray Peek_All() const override { return buffer_; }
    void Clear() override { buffer_.clear(); }
    QString Error_Text() const override { return {}; }

    void Deliver_Later(const QByteArray& bytes, int after_ms)
    {
        QTimer::singleShot(after_ms, this, [this, bytes] {
            // Bytes that fall due while the port is closed are dropped.
            if (!open_) return;
            buffer_ += bytes;
            emit Ready_Read();
        });
    }
    void Vanish()
    {
        // Closed before the signal, so a slot called directly already finds the port shut.
        open_ = false;
        emit Lost();
    }

private:
    QString device_;
    bool open_ = false;
    QByteArray buffer_;
};
