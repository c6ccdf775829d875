/*
 * Writes JSON pieces into a growing buffer, with a quick path for plain ASCII text and small whole
 * numbers and a slower one for the rest. Object::Text orders the members and passes them through
 * one Writer, whose Take hands over the buffer. Values given to Array and Object go in as they
 * are, so they must already be JSON.
 */
#include "monitor/Json_Text.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace monitor::json {

namespace {
void Append_Escaped(QByteArray& out, QStringView text)
{
    out += '"';
    static const char hex[] = "0123456789abcdef";
    for (const char c : text.toUtf8()) {
        // Unsigned, so that UTF-8 bytes from 0x80 up compare above 0x20 and pass unchanged; as
        // negative chars they would be taken for control characters.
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

// A whole number within the integers' range, written as one (-0 as 0); none for any other number.
std::optional<qint64> Whole_Number(double value)
{
    // The bound lies just under the largest qint64, about 9.22e18; casting a double beyond that
    // range is undefined.
    if (!std::isfinite(value) || std::trunc(value) != value || std::fabs(value) >= 9.2e18) return std::nullopt;
    return static_cast<qint64>(value);
}
}  // namespace

QByteArray String(QStringView text)
{
    Writer out(text.size() + 2);
    out.String(text);
    return out.Take();
}

QByteArray Number(double value)
{
    // JSON has no form for NaN or infinity.
    if (!std::isfinite(value)) return Null();
    if (const std::optional<qint64> whole = Whole_Number(value)) return Integer(*whole);
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

Writer::Writer(qsizetype capacity) : text_(capacity, Qt::Uninitialized), at_(text_.data()), end_(at_ + text_.size()) {}

void Writer::Grow(size_t more)
{
    // Taken before the resize, which may move the buffer and leave at_ and end_ dangling. A full
    // 256-byte buffer asked for 10 more grows to 576; the 64 gives an empty one a start.
    const qsizetype written = Written();
    text_.resize(std::max(2 * text_.size() + 64, written + static_cast<qsizetype>(more)));
    at_ = text_.data() + written;
    end_ = text_.data() + text_.size();
}

void Writer::String(QStringView text)
{
    Room(static_cast<size_t>(text.size()) + 2);
    // at_ stays put until the closing quote, so a character that needs escaping can abandon the
    // copy halfway and the whole text is written again by Append_Escaped.
    char* to = at_;
    *to++ = '"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x80 || u == u'"' || u == u'\\') {  // escaped, or more than a byte each
            QByteArray escaped;
            Append_Escaped(escaped, text);
            return Bytes(escaped);
        }
        *to++ = static_cast<char>(u);
    }
    *to++ = '"';
    at_ = to;
}

void Writer::Integer(qint64 value)
{
    // The longest qint64 takes 20 characters with its sign, so to_chars cannot run out of room.
    Room(24);
    at_ = std::to_chars(at_, end_, value).ptr;
}

void Writer::Number(double value)
{
    if (const std::optional<qint64> whole = Whole_Number(value)) return Integer(*whole);
    Bytes(json::Number(value));
}

QByteArray Writer::Take()
{
    // Cuts off the unwritten tail, whose bytes are uninitialized. The null pointers below make the
    // next write grow a new buffer.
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
    // Pointers are sorted, so the members themselves stay in place and Text can be const.
    std::vector<const std::pair<QString, QByteArray>*> sorted;
    sorted.reserve(members_.size());
    for (const auto& member : members_) sorted.push_back(&member);
    const auto by_key = [](const auto* a, const auto* b) { return a->first < b->first; };
    if (!std::is_sorted(sorted.begin(), sorted.end(), by_key)) std::sort(sorted.begin(), sorted.end(), by_key);
    qsizetype size = 2;
    // Four more for two quotes, a colon and a comma. Keys that need escapes or several bytes a
    // character take more, and the Writer then grows.
    for (const auto* member : sorted) size += member->first.size() + member->second.size() + 4;
    Writer out(size);
    out.Raw('{');
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i) out.Raw(',');
        out.String(sorted[i]->first);
        out.Raw(':');
        out.Bytes(sorted[i]->second);
    }
    out.Raw('}');
    return out.Take();
}

}  // namespace monitor::json
