#pragma once
#include <QString>

#include <optional>

// Passwords are kept only as salted Argon2id hashes.
namespace security {

enum class Hash_Cost {
    Interactive,  // the real thing: about a tenth of a second per hash
    Minimal,      // for tests only
};

std::optional<QString> Hash_Password(const QString& password, Hash_Cost cost);
bool Verify_Password(const QString& hash, const QString& password);

}  // namespace security
