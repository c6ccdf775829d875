#pragma once
#include "i18n/Language.h"
#include "config/ConfigImage.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The texts of "Module information", built from the identification and the function-17 reply.
namespace config {

QString Auto_Start_Module_Name();  // "Auto Start Module", the value of ModuleTypeName
QString Amf_Module_Name();         // "AMF Module"
QString Model_Short_Name(bool auto_start);  // "ASM" or "AMF"

// The model as "Module information" names it, in the chosen language.
QString Module_Type_Text(bool auto_start, i18n::Language Language);

// "V" and the version number with two decimals: the hexadecimal digits of byte 5 and of byte 6,
// each without a leading zero, read together as a decimal number over 100 (01 35 -> V1.35).
QString Version_Text(QByteArrayView reply);

// Year digits of bytes 11 and 12 (the latter two-digit), "-", month, "-", day (20 08 12 25 -> 2008-12-25).
QString Date_Text(QByteArrayView reply);

}  // namespace config

namespace comlink {
class Conversation;
struct Transaction_Result;
}

namespace config {

// What identification learns of a module: its configuration (whose byte 175 names the model)
// and the function-17 texts.
struct Module_Identity {
    bool auto_start = false;
    QString version;
    QString date;
};

// The configuration block read. The full block (384 in the count field) is the identification
// and the configuration; the summary read sends 0 in the count field and gets the same block.
enum class Block_Read { Full, Summary };
// The reads below queue their transactions on the line and hand the result to `done` (the
// transaction's result says how a failed read failed).
using Block_Done = std::function<void(const std::optional<ConfigImage>& block, const comlink::Transaction_Result& read)>;
void Read_Config_Block(comlink::Conversation& line, int address, Block_Read kind, Block_Done done);

// The function-17 request; the version and date texts, or empty when there was no valid reply.

struct Module_Version {
    QString version;
    QString date;
};
using Version_Done =
    std::function<void(const std::optional<Module_Version>& version, const comlink::Transaction_Result& read)>;
// The module information (function 17); `window_ms` other than 0 replaces the line's reply window
// (a scan asks with a short one).
void Read_Module_Version(comlink::Conversation& line, int address, Version_Done done, int window_ms = 0);

enum class Identify_Step { Ok, Configuration_Block, Module_Information };
struct Identified {
    Identify_Step step = Identify_Step::Configuration_Block;  // Ok, or the read that failed
    Module_Identity identity;
    std::optional<ConfigImage> image;  // the identification block, when it came
};
// The identification block read, then the function-17 request, on an open port; `read` is the
// last read's result (the failed one's when a read failed).
void Identify_Module(comlink::Conversation& line, int address,
                     std::function<void(const Identified& module, const comlink::Transaction_Result& read)> done);

// Finding the controllers on a line. At 9600 baud the identity request (8 bytes) and its reply
// (21 bytes) take about 33 ms on the wire; a controller answers within a few milliseconds and a
// USB adapter adds up to 16 ms each way, so 100 ms is ample and a whole scan of 254 addresses
// takes under half a minute. An address that answers is then identified with the normal window.
constexpr int Scan_Reply_Window_Ms = 100;

struct Found_Module {
    int address = 0;
    Module_Identity identity;
};
// (monitor::Site_Line::Scan asks the line.)

}  // namespace config
