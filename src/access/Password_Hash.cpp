#include "access/Password_Hash.h"

#include <sodium.h>

namespace security {

namespace {
bool Sodium_Ready()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}
}  // namespace

std::optional<QString> Hash_Password(const QString& password, Hash_Cost cost)
{
    if (!Sodium_Ready()) return std::nullopt;
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const bool minimal = cost == Hash_Cost::Minimal;
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return std::nullopt;
    return QString::fromLatin1(out);
}

bool Verify_Password(const QString& hash, const QString& password)
{
    if (!Sodium_Ready() || hash.isEmpty()) return false;
    const QByteArray h = hash.toLatin1();
    const QByteArray p = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), p.constData(), static_cast<unsigned long long>(p.size())) == 0;
}

}  // namespace security
