#pragma once
#include "i18n/Language.h"

#include <QJsonObject>
#include <QString>

#include <vector>

// The journal as the History window shows it: which controller each entry is about, what it kept,
// and its details in words.
namespace journal {

// The controller an entry is about: its line and address. Logins and password changes name none.
struct Controller_Key {
    QString port;
    int address = 0;
    bool Names_One() const { return address > 0; }
    bool operator==(const Controller_Key&) const = default;
};
Controller_Key Controller_Of(const QJsonObject& entry);

// The controllers the entries are about, in the order first met, each with its caption
// ("AMF · address 1 · /dev/ttyUSB0", the model of its latest entry).
struct Controller_Choice {
    Controller_Key key;
    QString caption;
};
std::vector<Controller_Choice> Controllers_Named(const std::vector<QJsonObject>& entries, i18n::Language Language);

// The configuration an entry kept before its write; empty when it kept none.
QString Backup_Of(const QJsonObject& entry);

// An entry in words, one fact a line: when, who, where, what, the values and the result.
QString Entry_Details(const QJsonObject& entry, i18n::Language Language);

}  // namespace journal
