#include "monitor/Json_Text.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace monitor::json {

namespace {
void Append_Escaped(QByteArray& out, QStringView text)
{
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
}  // namespace

void Append_String(QByteArray& out, QStringView text)
{
    // The common case, ASCII that needs no escape, copied in one pass; anything else is escaped.
    const qsizetype at = out.size();
    out.resize(at + text.size() + 2);
    char* to = out.data() + at;
    *to++ = '"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x80 || u == u'"' || u == u'\\') {
            out.truncate(at);
            return Append_Escaped(out, text);
        }
        *to++ = static_cast<char>(u);
    }
    *to = '"';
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

void Append_Number(QByteArray& out, double value)
{
    if (!std::isfinite(value)) out += "null";
    // A whole number within the integers' range is written as one (-0 as 0).
    else if (std::trunc(value) == value && std::fabs(value) < 9.2e18) Append_Integer(out, static_cast<qint64>(value));
    else out += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

QByteArray Number(double value)
{
    QByteArray out;
    Append_Number(out, value);
    return out;
}

Writer::Writer(qsizetype capacity) : text_(capacity, Qt::Uninitialized), at_(text_.data()), end_(at_ + text_.size()) {}

void Writer::Grow(size_t more)
{
    const qsizetype written = Written();
    text_.resize(std::max(2 * text_.size() + 64, written + static_cast<qsizetype>(more)));
    at_ = text_.data() + written;
    end_ = text_.data() + text_.size();
}

void Writer::String(QStringView text)
{
    Room(static_cast<size_t>(text.size()) + 2);
    char* to = at_;
    *to++ = '"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x80 || u == u'"' || u == u'\\') {  // escaped, or more than a byte each
            QByteArray escaped;
            Append_Escaped(escaped, text);
            Raw(std::string_view(escaped.constData(), static_cast<size_t>(escaped.size())));
            return;
        }
        *to++ = static_cast<char>(u);
    }
    *to++ = '"';
    at_ = to;
}

void Writer::Integer(qint64 value)
{
    Room(24);
    at_ = std::to_chars(at_, end_, value).ptr;
}

void Writer::Number(double value)
{
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.2e18) return Integer(static_cast<qint64>(value));
    const QByteArray text = json::Number(value);
    Raw(std::string_view(text.constData(), static_cast<size_t>(text.size())));
}

QByteArray Writer::Take()
{
    text_.truncate(Written());
    QByteArray taken = std::move(text_);
    text_ = QByteArray();
    at_ = end_ = nullptr;
    return taken;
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
