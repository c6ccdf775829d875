#include "sim/Line_Controllers.h"

#include "link/FrameCodec.h"

namespace sim {

Line_Controllers::Line_Controllers(Controller_Model& first) : models_{&first} { clock_.start(); }

void Line_Controllers::Advance()
{
    const int ms = static_cast<int>(clock_.restart());
    for (Controller_Model* m : models_) m->Advance(ms);
}

std::vector<QByteArray> Line_Controllers::Feed(const QByteArray& bytes)
{
    buffer_ += bytes;
    std::vector<QByteArray> replies;
    while (buffer_.size() >= comlink::Request_Length) {
        const QByteArray frame = buffer_.first(comlink::Request_Length);
        const comlink::Checksum_Register crc = comlink::Crc_Of(QByteArrayView(frame).first(6));
        if (static_cast<uint8_t>(frame[6]) != crc.VL || static_cast<uint8_t>(frame[7]) != crc.VH) {
            buffer_.remove(0, 1);
            continue;
        }
        buffer_.remove(0, comlink::Request_Length);
        Advance();
        // Every controller hears the request; the one it is for answers. A write to address 0 is
        // taken by every controller and each echoes it at once: on the line the echoes collide, and
        // the tool receives more bytes than one echo.
        QByteArray collided;
        for (Controller_Model* m : models_)
            if (std::optional<QByteArray> reply = m->Handle(frame)) collided += *reply;
        if (!collided.isEmpty()) replies.push_back(collided);
    }
    return replies;
}

}  // namespace sim
