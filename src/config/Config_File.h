#pragma once
#include "i18n/Language.h"
#include "config/ConfigImage.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The configuration file: "KPL3000000", then 191 five-digit fields, then CR LF (967 bytes).
namespace config {

QByteArray SaveConfigVal1(const ConfigImage& image);  // the 965-character line, without the line break

struct Loaded_File {
    std::optional<ConfigImage> image;  // empty when the file is refused
    bool unreadable = false;           // the file itself could not be read (missing, not a file, too large)
    bool bad_signature = false;
    QString error;                     // why it was refused
    std::vector<int> missing_words;    // words the file was too short to hold whole: read as 0
    qint64 bytes = 0;                  // the file's length
};

// "site.Kpl is short (500 bytes): words 98 to 190 (registers 4194 to 4286) were missing and read as 0."
QString Short_File_Note(const QString& name, const Loaded_File& loaded, i18n::Language Language);

// A configuration file is 967 bytes; anything far larger is a wrong pick, refused before it is read.
constexpr qint64 Max_Config_File_Size = 64 * 1024;

// Checks the signature and reads the fields; missing fields read as 0. A field above 65535 does not
// fit a word: the file is refused, naming the field, rather than misread.
Loaded_File LoadConfigVal1(const QByteArray& text, i18n::Language Language = {});

// Reads a configuration file from disk and decodes it.
Loaded_File Read_Config_File(const QString& path, i18n::Language Language = {});

// Writes the file atomically; false with `error` set when it cannot be written (the old file, if
// any, is then untouched).
bool Write_Config_File(const QString& path, const ConfigImage& image, QString* error, i18n::Language Language = {});

}  // namespace config
