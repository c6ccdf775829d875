#include "monitor/Json_Text.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace monitor::json {

void Append_String(QByteArray& out, QStringView text)
{
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x80 && c != u'"' && c != u'\\';
    });
    if (plain) {  // the common case: ASCII that needs no escape, copied as it is in one go
        const qsizetype at = out.size();
        out.resize(at + text.size() + 2);
        char* to = out.data() + at;
        *to++ = '"';
        for (QChar c : text) *to++ = static_cast<char>(c.unicode());
        *to = '"';
        return;
    }
    out += '"';
    static const char hex[] = "0123456789abcdef";
    for (const char c : text.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != '"' && u != '\\') {
            out += c;
            continue;
        }
        out += '\\';
        switch (u) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '\b': out += 'b'; break;
        case '\f': out += 'f'; break;
        case '\n': out += 'n'; break;
        case '\r': out += 'r'; break;
        case '\t': out += 't'; break;
        default: out += "u00"; out += hex[u >> 4]; out += hex[u & 0xF];
        }
    }
    out += '"';
}

void Append_Integer(QByteArray& out, qint64 value)
{
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end.ptr - digits);
}

QByteArray String(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() + 2);
    Append_String(out, text);
    return out;
}

QByteArray Number(double value)
{
    if (!std::isfinite(value)) return Null();
    // A whole number within the integers' range is written as one (-0 as 0).
    if (std::trunc(value) == value && std::fabs(value) < 9.2e18) return Integer(static_cast<qint64>(value));
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

QByteArray Array(const std::vector<QByteArray>& items)
{
    QByteArray out("[");
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        out += items[i];
    }
    out += ']';
    return out;
}

Object& Object::Add(QString key, QByteArray value)
{
    members_.emplace_back(std::move(key), std::move(value));
    return *this;
}

QByteArray Object::Text() const
{
    std::vector<const std::pair<QString, QByteArray>*> sorted;
    sorted.reserve(members_.size());
    for (const auto& member : members_) sorted.push_back(&member);
    const auto by_key = [](const auto* a, const auto* b) { return a->first < b->first; };
    if (!std::is_sorted(sorted.begin(), sorted.end(), by_key)) std::sort(sorted.begin(), sorted.end(), by_key);
    qsizetype size = 2;
    for (const auto* member : sorted) size += member->first.size() + member->second.size() + 4;
    QByteArray out;
    out.reserve(size);
    out += '{';
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i) out += ',';
        Append_String(out, sorted[i]->first);
        out += ':';
        out += sorted[i]->second;
    }
    out += '}';
    return out;
}

}  // namespace monitor::json
