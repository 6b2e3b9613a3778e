#pragma once
// The phone's share sheet: hands one file with a subject and a text to whatever app the player
// picks. The desktop has no such sheet; its stand-in logs what would be shared and hands the
// file to the desktop's default handler, so the player sees the picture that would go out. A
// phone build replaces ShareSheetHandOver.cpp.

#include <string>

namespace engine {

struct SharedItem {
    std::string filePath;
    std::string subject;
    std::string text;
};

class ShareSheet {
public:
    /// Shares `item`. A file that does not exist yet is not handed on (what a phone's sheet does
    /// then is its own): a warning says so and the call returns false. Headless, and with
    /// $ORVANTA_TEST set, nothing is started; the share is only logged.
    static bool Share(const SharedItem& item);
    /// What the last call of Share() was asked to share; empty fields before the first.
    static const SharedItem& LastShare();

private:
    /// Gives an existing picture to the platform's own sharing (ShareSheetHandOver.cpp, one
    /// per platform); false when it could not.
    static bool HandOver(const SharedItem& item);
};

}  // namespace engine
