#include "access/Builtin_Passwords.h"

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
    QSettings settings(Builtin_Settings_Path(data_folder), QSettings::IniFormat);
    settings.setValue(QLatin1String(kind == Builtin_Kind::Superuser ? Superuser_Key : Special_Key), *hash);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        if (error) *error = QStringLiteral("%1 cannot be written").arg(Builtin_Settings_Path(data_folder));
        return false;
    }
    return true;
}

}  // namespace security
