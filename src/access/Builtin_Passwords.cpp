#include "access/Builtin_Passwords.h"

#include "files/Safe_File.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace security {

namespace {
// Hashes of the factory passwords; the passwords themselves are not in the program.
const char Factory_Superuser_Hash[] = "$argon2id$v=19$m=65536,t=2,p=1$QskKFUV+Z+XK1EKx2/bpLA$b2ZeH3V9FBzgGxB7OHf1xro98w7AVa9V8YU/paQ+1h8";
const char Factory_Special_Hash[] = "$argon2id$v=19$m=65536,t=2,p=1$xZNWTJELo8QjXallzZJw8Q$a+BPfS5/EdPUVE8tBcmgJ5+mR81pAd6Vw60GGPtg13k";

const char Superuser_Key[] = "builtin/superuser";
const char Special_Key[] = "builtin/special";
}  // namespace

QString Builtin_Settings_Path(const QString& data_folder) { return QDir(data_folder).filePath(QStringLiteral("access.ini")); }

Builtin_Passwords Builtin_Passwords::Factory()
{
    return {QString::fromLatin1(Factory_Superuser_Hash), QString::fromLatin1(Factory_Special_Hash)};
}

Builtin_Passwords Builtin_Passwords::Load(const QString& data_folder)
{
    Builtin_Passwords passwords = Factory();
    const QString path = Builtin_Settings_Path(data_folder);
    if (!QFileInfo::exists(path)) return passwords;
    QSettings settings(path, QSettings::IniFormat);
    passwords.superuser_hash = settings.value(QLatin1String(Superuser_Key), passwords.superuser_hash).toString();
    passwords.special_hash = settings.value(QLatin1String(Special_Key), passwords.special_hash).toString();
    return passwords;
}

bool Save_Builtin_Password(const QString& data_folder, Builtin_Kind kind, const QString& password, Hash_Cost cost,
                           QString* error)
{
    const std::optional<QString> hash = Hash_Password(password, cost);
    if (!hash) {
        if (error) *error = QStringLiteral("the password could not be hashed");
        return false;
    }
    // Written by hand rather than through QSettings so that it goes through the one checked, atomic,
    // owner-only save; the other key keeps what the file held (or stays absent: factory value).
    const QString path = Builtin_Settings_Path(data_folder);
    QSettings old(path, QSettings::IniFormat);
    QByteArray content = "[builtin]\n";
    for (const char* key : {Superuser_Key, Special_Key}) {
        const bool changed = QLatin1String(key) == QLatin1String(kind == Builtin_Kind::Superuser ? Superuser_Key : Special_Key);
        const QString value = changed ? *hash : old.value(QLatin1String(key)).toString();
        if (!value.isEmpty()) content += QByteArray(key).mid(sizeof("builtin/") - 1) + "=\"" + value.toLatin1() + "\"\n";
    }
    return files::Save_Atomically(path, content, error, files::Visibility::Owner_Only);
}

}  // namespace security
