/*
 * Turns passwords into Argon2id strings with libsodium and later checks passwords against them.
 * Hashing and verifying both ask Sodium_Ready first, so a caller needs no set-up call. Verifying
 * also passes the stored text through Hash_Problem, which bounds its cost figures before libsodium
 * spends memory or time on them.
 */
#include "access/Password_Hash.h"

#include "i18n/Language.h"

#include <QRegularExpression>

#include <sodium.h>

namespace security {

namespace {
bool Sodium_Ready()
{
    // sodium_init returns 0 the first time, 1 when already initialised and -1 on failure, hence >=
    // 0. The static keeps that first answer, a failure included, for the rest of the run.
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
    // libsodium draws a fresh random salt here, so the same password gives a different string each
    // time: hashes are checked with Verify_Password, not compared. A nonzero result usually means
    // the memory could not be had.
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return std::nullopt;
    return QString::fromLatin1(out);
}

QString Hash_Problem(const QString& hash, i18n::Language Language)
{
    static const i18n::Bilingual incomplete{"it is not a complete Argon2id password hash", "不是完整的Argon2id口令散列"};
    static const i18n::Bilingual memory{"its hash asks for %1 KiB of memory, more than the %2 KiB this program uses",
                                       "散列要求%1 KiB内存，超过本程序使用的%2 KiB"};
    static const i18n::Bilingual passes_text{"its hash asks for %1 passes, more than the %2 this program uses",
                                        "散列要求%1次迭代，超过本程序使用的%2次"};
    static const i18n::Bilingual lanes_text{"its hash asks for %1 lanes; this program uses 1", "散列要求%1条通道；本程序使用1条"};
    // $argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$<salt, 16 bytes>$<digest, 32 bytes>, base64 unpadded
    static const QRegularExpression form(QStringLiteral(
        "^\\$argon2id\\$v=19\\$m=([0-9]{1,10}),t=([0-9]{1,10}),p=([0-9]{1,10})\\$[A-Za-z0-9+/]{22}\\$[A-Za-z0-9+/]{43}$"));
    const QRegularExpressionMatch match = form.match(hash);
    if (!match.hasMatch()) return incomplete.Pick(Language);
    // Ten digits at most, so the number fits a qint64.
    const qint64 memory_kib = match.captured(1).toLongLong();
    const qint64 passes = match.captured(2).toLongLong();
    const qint64 lanes = match.captured(3).toLongLong();
    // The limit is in bytes and the m field in KiB: 64 MiB becomes 65536.
    const qint64 max_memory_kib = crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024;
    const qint64 max_passes = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    if (memory_kib > max_memory_kib)
        return memory.Pick(Language)
            .arg(memory_kib)
            .arg(max_memory_kib);
    if (passes > max_passes)
        return passes_text.Pick(Language).arg(passes).arg(max_passes);
    if (lanes != 1) return lanes_text.Pick(Language).arg(lanes);
    return {};
}

bool Verify_Password(const QString& hash, const QString& password)
{
    if (!Sodium_Ready() || hash.isEmpty() || !Hash_Problem(hash).isEmpty()) return false;
    // Hash_Problem has let only ASCII through, so Latin-1 loses nothing.
    const QByteArray h = hash.toLatin1();
    const QByteArray p = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), p.constData(), static_cast<unsigned long long>(p.size())) == 0;
}

}  // namespace security
