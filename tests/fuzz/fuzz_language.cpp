// A language file: any text gives texts by line number.

#include "localization/LanguageFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::map<int32_t, std::string> texts = ParseLanguageFile(orvanta_fuzz::Text(data, size));
    (void)FirstMissingLine(texts, 50);
    return 0;
}
