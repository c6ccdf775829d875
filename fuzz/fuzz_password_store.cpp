// The password store reader and the login check, on any bytes the store file can hold. Nobody can
// write a hash for a password without knowing it, so a password that was never hashed logs in only
// through an empty store line (which matches the empty password alone) or not at all. A damaged
// store is never read as an empty one.
#include "Fuzz_Check.h"
#include "access/Login.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
const QString Never_Hashed = QStringLiteral("a password nobody hashed 7f3a");

QString Store_Folder()
{
    static QTemporaryDir folder;
    FUZZ_CHECK(folder.isValid());
    return folder.path();
}

const security::Builtin_Passwords& Builtins()
{
    // Built-in hashes of passwords the input does not know.
    static const security::Builtin_Passwords builtins = [] {
        security::Builtin_Passwords b;
        b.superuser_hash = *security::Hash_Password(QStringLiteral("superuser secret 91c2"), security::Hash_Cost::Minimal);
        b.special_hash = *security::Hash_Password(QStringLiteral("special secret 04be"), security::Hash_Cost::Minimal);
        return b;
    }();
    return builtins;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    security::Password_Store store(Store_Folder(), security::Hash_Cost::Minimal);
    {
        QFile file(store.Store_Path());
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    security::Store_Lines lines;
    QString read_error;
    const bool readable = store.Prepare_And_Read(lines, &read_error);
    if (!readable) FUZZ_CHECK(!read_error.isEmpty());

    QString problem;
    FUZZ_CHECK(security::Check_Login(store, Builtins(), Never_Hashed, &problem) == 0);

    const int empty_level = security::Check_Login(store, Builtins(), QString(), &problem);
    if (!readable) {
        FUZZ_CHECK(empty_level == 0);  // an unusable store lets nobody in with an empty password
        FUZZ_CHECK(!problem.isEmpty());
    } else if (empty_level != 0) {
        FUZZ_CHECK(lines.line[empty_level - 1].isEmpty());  // only an empty line takes the empty password
    }
    return 0;
}
