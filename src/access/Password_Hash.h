#pragma once
#include "i18n/Language.h"
#include <QString>

#include <optional>

// Passwords are kept only as salted Argon2id hashes.
namespace security {

enum class Hash_Cost {
    Interactive,  // the real thing: about a tenth of a second per hash
    Minimal,      // for tests only
};

std::optional<QString> Hash_Password(const QString& password, Hash_Cost cost);

// Why `hash` is not one this program writes (empty when it is): the Argon2id string form, a full
// salt and digest, and cost parameters no higher than the interactive ones. A stored hash that asks
// for more memory or passes would make every login wait on it, so it is refused, not tried.
QString Hash_Problem(const QString& hash, i18n::Language Language = {});

// False for a wrong password and for any hash Hash_Problem refuses.
bool Verify_Password(const QString& hash, const QString& password);

}  // namespace security
