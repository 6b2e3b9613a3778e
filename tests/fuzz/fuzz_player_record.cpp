// The saved record: any stored text either reads or is refused, and a record that reads is
// written and read back as the same record, also after its out-of-range fields are mended.

#include <cstdlib>

#include "game/save/PlayerData.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<Orvanta::PlayerData> record =
        Orvanta::PlayerDataFromJson(orvanta_fuzz::Text(data, size));
    if (!record) {
        return 0;
    }
    Orvanta::PlayerData firstStart;
    firstStart.ListUnlockedCharacter = {"Cat"};
    for (int pass = 0; pass < 2; ++pass) {
        std::string text;
        const bool exact = Orvanta::WritePlayerDataJson(*record, text);
        const std::optional<Orvanta::PlayerData> again = Orvanta::PlayerDataFromJson(text);
        if (!again || (exact && *again != *record)) {
            std::abort();
        }
        Orvanta::ResetOutOfRangeFields(*record, firstStart, 6, 9);
        // Mended once, nothing is left to mend.
        Orvanta::PlayerData mended = *record;
        if (pass == 1 && !Orvanta::ResetOutOfRangeFields(mended, firstStart, 6, 9).empty()) {
            std::abort();
        }
    }
    return 0;
}
