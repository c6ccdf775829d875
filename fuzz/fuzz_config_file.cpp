// The configuration file reader and the editor's decode, on any bytes a file can hold.
// A file that is read saves back to a file that reads the same image; the editor's encode of what
// it decoded is stable: decoding that image again encodes to the same image.
#include "Fuzz_Check.h"
#include "config/Config_File.h"
#include "config/Editor_Values.h"

namespace {
void Check_File_Round_Trip(const config::ConfigImage& image)
{
    const QByteArray saved = config::SaveConfigVal1(image);
    const config::Loaded_File again = config::LoadConfigVal1(saved + "\r\n");
    FUZZ_CHECK(again.image.has_value());
    FUZZ_CHECK(*again.image == image);
}

void Check_Editor_Round_Trip(const config::ConfigImage& image)
{
    config::Editor_Values values = config::Factory_Values();
    config::EditConfig_Value(values, image);
    QString error;
    const std::optional<config::ConfigImage> encoded = config::Encode_Editor(values, &error);
    if (!encoded) {
        FUZZ_CHECK(!error.isEmpty());  // refused, and says why
        return;
    }
    config::Editor_Values decoded_again = config::Factory_Values();
    const QStringList refused = config::EditConfig_Value(decoded_again, *encoded);
    FUZZ_CHECK(refused.isEmpty());  // what the editor writes, it can read back in full
    const std::optional<config::ConfigImage> encoded_again = config::Encode_Editor(decoded_again, &error);
    FUZZ_CHECK(encoded_again.has_value());
    FUZZ_CHECK(*encoded_again == *encoded);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const config::Loaded_File loaded = config::LoadConfigVal1(text);
    if (!loaded.image) {
        FUZZ_CHECK(loaded.bad_signature || !loaded.error.isEmpty());  // a refused file is refused with a reason
        return 0;
    }
    Check_File_Round_Trip(*loaded.image);
    Check_Editor_Round_Trip(*loaded.image);
    return 0;
}
