/*
 * Writes a configuration as one line of text with fixed-width decimal fields, and reads it back.
 * Read_Config_File fetches the text and LoadConfigVal1 decodes it; Write_Config_File saves what
 * SaveConfigVal1 builds. Loaded_File carries the outcome: its image is set only once all fields
 * have been accepted, and missing_words feeds Short_File_Note.
 */
#include "config/Config_File.h"

#include "config/Config_Text.h"
#include "files/Safe_File.h"
#include "i18n/Language.h"

#include <cmath>

namespace config {

namespace {
const QByteArray Signature = "KPL3000000";
constexpr int Field_Width = 5;
constexpr int First_Field = 10;
}  // namespace

QByteArray SaveConfigVal1(const ConfigImage& image)
{
    QByteArray line = Signature;
    // Word 300 is written as "00300". The largest word, 65535, has five digits, so no field
    // outgrows its width and shifts the ones after it.
    for (int k = 0; k < Word_Count; ++k) line += QByteArray::number(image.Word(k)).rightJustified(Field_Width, '0');
    return line;
}

Loaded_File LoadConfigVal1(const QByteArray& text, i18n::Language Language)
{
    static const i18n::Bilingual too_big{"Field %1 (%2) holds %3, which does not fit a word.",
                                         "字段%1（%2）的值%3超出配置字范围。"};
    Loaded_File loaded;
    loaded.bytes = text.size();
    // Six characters are compared, not the full signature, so the four after them may differ. The
    // fields start at offset 10 regardless.
    if (!text.startsWith("KPL300")) {
        loaded.bad_signature = true;
        return loaded;
    }
    ConfigImage image;
    for (int k = 0; k < Word_Count; ++k) {
        // Word k starts at 10 + 5k, word 98 thus at 500: in a file of 500 bytes it is the first
        // one missing.
        const QByteArray field = text.mid(First_Field + Field_Width * k, Field_Width);
        if (field.size() < Field_Width) loaded.missing_words.push_back(k);
        // The number the field begins with, blanks skipped; a field with no number counts as 0.
        QByteArray number;
        bool point = false;
        // "12.7x" yields 12.7, rounded to 13 below. A minus sign ends the scan at once, so "-0005"
        // counts as 0 and no negative value can reach the cast to uint16_t.
        for (char c : field.trimmed()) {
            if ((c >= '0' && c <= '9') || (c == '.' && !point)) {
                point = point || c == '.';
                number += c;
            } else {
                break;
            }
        }
        const double value = number.isEmpty() || number == "." ? 0 : std::nearbyint(number.toDouble());
        // Five digits can hold up to 99999, more than a word can.
        if (value > 65535) {
            loaded.error = too_big.Pick(Language)
                               .arg(k)
                               .arg(Word_Label(k, Language))
                               .arg(QString::fromLatin1(field));
            return loaded;
        }
        image.Set_Word(k, static_cast<uint16_t>(value));
    }
    loaded.image = image;
    return loaded;
}

QString Short_File_Note(const QString& name, const Loaded_File& loaded, i18n::Language Language)
{
    static const i18n::Bilingual note{"%1 is short (%2 bytes): words %3 to %4 (registers %5 to %6) were missing and read as 0.",
                                      "%1 不完整（%2 字节）：第 %3 至 %4 字（寄存器 %5 至 %6）缺失，按 0 读取。"};
    if (loaded.missing_words.empty()) return {};
    // Once the text runs out all later fields are short too, so the missing words form one run and
    // its two ends describe it.
    const int first = loaded.missing_words.front(), last = loaded.missing_words.back();
    return note.Pick(Language).arg(name).arg(loaded.bytes).arg(first).arg(last).arg(First_Register + first).arg(First_Register + last);
}

Loaded_File Read_Config_File(const QString& path, i18n::Language Language)
{
    Loaded_File loaded;
    const std::optional<QByteArray> text = files::Read_Regular_File(path, Max_Config_File_Size, &loaded.error, Language);
    if (!text) {
        loaded.unreadable = true;
        return loaded;
    }
    return LoadConfigVal1(*text, Language);
}

bool Write_Config_File(const QString& path, const ConfigImage& image, QString* error, i18n::Language Language)
{
    // 965 characters and the line break make the 967 bytes.
    return files::Save_Atomically(path, SaveConfigVal1(image) + "\r\n", error, files::Visibility::Normal, Language);
}

}  // namespace config
