#pragma once
#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// Compact JSON written straight into text, without a document tree: the same bytes QJsonDocument
// writes in its compact form (members in key order, integral numbers without a fraction, the
// shortest form of others, UTF-8 with only quotes, backslashes and control characters escaped), at a
// fraction of the cost. For the one JSON line of every poll.
namespace monitor::json {

QByteArray String(QStringView text);
// The same appended to `out`, for text written member by member (in key order) without objects.
void Append_String(QByteArray& out, QStringView text);
QByteArray Number(double value);
inline QByteArray Integer(qint64 value) { return QByteArray::number(value); }
// The same appended to `out`, without a string of its own.
void Append_Integer(QByteArray& out, qint64 value);
inline QByteArray Bool(bool value) { return value ? QByteArrayLiteral("true") : QByteArrayLiteral("false"); }
inline QByteArray Null() { return QByteArrayLiteral("null"); }
QByteArray Array(const std::vector<QByteArray>& items);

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
