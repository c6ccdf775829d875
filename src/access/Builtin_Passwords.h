#pragma once
#include "access/Password_Hash.h"

#include <QString>

namespace security {

// The two built-in passwords (superuser, level 4; special, level 5) live as hashes in the setting
// file access.ini of the data folder, section [builtin], keys superuser and special. Without
// the file the factory passwords apply; `kpl set-builtin-password` changes them.
struct Builtin_Passwords {
    QString superuser_hash;
    QString special_hash;

    static Builtin_Passwords Factory();
    static Builtin_Passwords Load(const QString& data_folder);
};

enum class Builtin_Kind { Superuser, Special };

// Stores a new built-in password's hash in access.ini; false with `error` set when it cannot.
bool Save_Builtin_Password(const QString& data_folder, Builtin_Kind kind, const QString& password, Hash_Cost cost,
                           QString* error);

QString Builtin_Settings_Path(const QString& data_folder);

}  // namespace security
