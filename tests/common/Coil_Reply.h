#pragma once
#include <QByteArray>

#include <initializer_list>

// A coil reply with the given coils set (bytes 3 to 11 carry the coils).
inline QByteArray Coil_Reply(std::initializer_list<int> set, int length = 14)
{
    QByteArray reply(length, '\0');
    for (int n : set) reply[3 + n / 8] = static_cast<char>(reply[3 + n / 8] | (1 << (n % 8)));
    return reply;
}
