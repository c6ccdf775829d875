#pragma once
#include <QByteArray>
#include <QString>

#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

// Compact JSON written straight into text, without a document tree: the same bytes QJsonDocument
// writes in its compact form (members in key order, integral numbers without a fraction, the
// shortest form of others, UTF-8 with only quotes, backslashes and control characters escaped), at a
// fraction of the cost. For the one JSON line of every poll.
namespace monitor::json {

QByteArray String(QStringView text);
QByteArray Number(double value);
inline QByteArray Integer(qint64 value) { return QByteArray::number(value); }
inline QByteArray Bool(bool value) { return value ? QByteArrayLiteral("true") : QByteArrayLiteral("false"); }
inline QByteArray Null() { return QByteArrayLiteral("null"); }
QByteArray Array(const std::vector<QByteArray>& items);

// JSON text written into a buffer it grows as needed: a poll's line is some four hundred small
// pieces, each a plain copy here (an append to a QByteArray costs some hundred instructions).
class Writer {
public:
    explicit Writer(qsizetype capacity = 256);
    void Raw(std::string_view text)
    {
        Room(text.size());
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    void Raw(char c)
    {
        Room(1);
        *at_++ = c;
    }
    void Bytes(QByteArrayView bytes)
    {
        Room(static_cast<size_t>(bytes.size()));
        std::memcpy(at_, bytes.data(), static_cast<size_t>(bytes.size()));
        at_ += bytes.size();
    }
    void String(QStringView text);
    void Integer(qint64 value);
    void Number(double value);
    // The text written, and the writer empty again.
    QByteArray Take();

private:
    void Room(size_t more)
    {
        if (static_cast<size_t>(end_ - at_) < more) Grow(more);
    }
    void Grow(size_t more);
    qsizetype Written() const { return at_ ? at_ - text_.constData() : 0; }  // none after Take
    QByteArray text_;
    char* at_ = nullptr;
    char* end_ = nullptr;
};

// An object's members, each value already JSON, each key given once. Members added in key order are
// written as they came; others are put in order first.
class Object {
public:
    Object& Add(QString key, QByteArray value);
    QByteArray Text() const;

private:
    std::vector<std::pair<QString, QByteArray>> members_;
};

}  // namespace monitor::json
