/*
 * Turns a module's replies into display texts and runs the reads that fetch them. Identification
 * chains two transactions: the configuration block gives the image and the model, and only then
 * does function 17 supply the version and date. Results travel through callbacks, so the
 * conversation passed in must outlive the pending reads. A failed read hands on an empty value
 * together with its transaction result.
 */
#include "config/Module_Info.h"

#include "i18n/Language.h"

namespace config {

namespace {
// A byte's hexadecimal digits; packed decimal reads as its two decimal digits.
QString Hex_Digits(QByteArrayView reply, int index, int width)
{
    // A byte past the end of the reply counts as 0, so a short reply still yields text. Width 0
    // adds no padding: 0x08 gives "8", with width 2 "08".
    const int value = index < reply.size() ? static_cast<uint8_t>(reply[index]) : 0;
    return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0')).toUpper();
}
}  // namespace

QString Auto_Start_Module_Name() { return QStringLiteral("Auto Start Module"); }
QString Amf_Module_Name() { return QStringLiteral("AMF Module"); }
QString Model_Short_Name(bool auto_start) { return auto_start ? QStringLiteral("ASM") : QStringLiteral("AMF"); }

QString Module_Type_Text(bool auto_start, i18n::Language Language)
{
    static const i18n::Bilingual asm_text{"Auto Start Module", "自起动模块"};
    static const i18n::Bilingual amf_text{"AMF Module", "市电检测自起动模块"};
    return (auto_start ? asm_text : amf_text).Pick(Language);
}

QString Version_Text(QByteArrayView reply)
{
    // Bytes 01 35 give "1" and "35", joined as 135, which splits into 1 and 35 for "V1.35". A byte
    // such as 0x1A makes the decimal conversion fail.
    const QString digits = Hex_Digits(reply, 5, 0) + Hex_Digits(reply, 6, 0);
    bool ok = false;
    const qlonglong number = digits.toLongLong(&ok, 10);
    // Packed bytes with hexadecimal digits A-F do not read as a number: show the raw digits.
    if (!ok) return QStringLiteral("V") + digits;
    return QStringLiteral("V%1.%2").arg(number / 100).arg(number % 100, 2, 10, QLatin1Char('0'));
}

QString Date_Text(QByteArrayView reply)
{
    // Only byte 12 is padded, which keeps the year at four digits: 20 08 gives "2008", while month
    // 08 reads "8".
    return Hex_Digits(reply, 11, 0) + Hex_Digits(reply, 12, 2) + QLatin1Char('-') + Hex_Digits(reply, 13, 0) +
           QLatin1Char('-') + Hex_Digits(reply, 14, 0);
}

}  // namespace config

#include "config/ConfigImage.h"
#include "link/Conversation.h"

namespace config {

void Read_Config_Block(comlink::Conversation& line, int address, Block_Read kind, Block_Done done)
{
    const int count = kind == Block_Read::Full ? comlink::Config_Block_Length : 0;
    line.Read_Block(address, First_Register, count,
              [done = std::move(done)](const comlink::Transaction_Result& read) {
                  // The block can be empty although the read succeeded, when From_Block yields
                  // none, so callers test the block and not just the result.
                  done(read.Ok() ? ConfigImage::From_Block(read.reply) : std::nullopt, read);
              });
}

void Read_Module_Version(comlink::Conversation& line, int address, Version_Done done, int window_ms)
{
    line.Read(
        address, comlink::Function::Report_Slave_Id, 0, 1,
        [done = std::move(done)](const comlink::Transaction_Result& read) {
            if (!read.Ok()) return done(std::nullopt, read);
            done(Module_Version{Version_Text(read.reply), Date_Text(read.reply)}, read);
        },
        window_ms);
}

void Identify_Module(comlink::Conversation& line, int address,
                     std::function<void(const Identified& module, const comlink::Transaction_Result& read)> done)
{
    // The inner lambda needs `line` again for the second request, hence the capture by reference;
    // `done` is copied into both stages.
    Read_Config_Block(line, address, Block_Read::Full,
                      [&line, address, done](const std::optional<ConfigImage>& block, const comlink::Transaction_Result& read) {
                          Identified module;
                          if (!block) return done(module, read);
                          module.image = block;
                          module.identity.auto_start = block->Is_Auto_Start();
                          // Set before the second request, so if that fails the caller still gets
                          // the image and model, with the step naming the failed read.
                          module.step = Identify_Step::Module_Information;
                          Read_Module_Version(line, address,
                                              [module, done](const std::optional<Module_Version>& version,
                                                             const comlink::Transaction_Result& read) mutable {
                                                  if (version) {
                                                      module.identity.version = version->version;
                                                      module.identity.date = version->date;
                                                      module.step = Identify_Step::Ok;
                                                  }
                                                  done(module, read);
                                              });
                      });
}

}  // namespace config
