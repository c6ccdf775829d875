#pragma once
#include "sim/Controller_Model.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <vector>

namespace sim {

// The controllers on one line (one, or several at their own addresses as on an RS-485 bus): takes
// the bytes the tool sends, cuts them into 8-byte requests and gives the replies. A request that
// fails its CRC is dropped a byte at a time, so a stray byte cannot keep the line out of step.
class Line_Controllers {
public:
    explicit Line_Controllers(Controller_Model& first);
    void Add(Controller_Model& model) { models_.push_back(&model); }

    // Lets the controllers' time run up to now.
    void Advance();
    // Bytes from the tool; the replies of every complete request, in order (the echoes of a write to
    // address 0 from several controllers come as one reply of their bytes together).
    std::vector<QByteArray> Feed(const QByteArray& bytes);
    // Forgets a partial request (a pause on the line starts a new one).
    void Restart_Frame() { buffer_.clear(); }

private:
    std::vector<Controller_Model*> models_;
    QByteArray buffer_;
    QElapsedTimer clock_;
};

}  // namespace sim
