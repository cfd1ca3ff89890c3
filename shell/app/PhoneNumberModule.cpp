// The phone number reader, built as a module that the application loads on the first number read,
// so libphonenumber and the libraries it brings (Protocol Buffers, Abseil) cost nothing at
// start-up. A plain C entry point, no Qt: what the library's metadata says of a number written as
// digits alone, and how it would dial it. Which digits of a text are a number is read by our own
// reader (platform/PhoneNumbers.cpp); the library's matcher is not used: it reads letters as
// keypad digits and drops or adds digits to make a number valid.
#include "platform/PhoneNumberEntryPoints.h"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>
#include <phonenumbers/shortnumberinfo.h>

#include <cstring>
#include <string>

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;
using i18n::phonenumbers::ShortNumberInfo;

namespace {
// The number as dialled: with its country code when the number gave one, else as dialled at home.
std::string dialledForm(const PhoneNumberUtil &util, const std::string &raw, const std::string &region)
{
    // Read keeping how the country code was given.
    PhoneNumber number;
    if (util.ParseAndKeepRawInput(raw, region, &number) != PhoneNumberUtil::NO_PARSING_ERROR)
        return {};
    number.clear_extension();
    std::string dialled;
    if (number.country_code_source() == PhoneNumber::FROM_DEFAULT_COUNTRY)
        util.FormatNumberForMobileDialing(number, region, false, &dialled);
    if (dialled.empty())
        util.Format(number, PhoneNumberUtil::E164, &dialled);
    return dialled;
}

// Copies `text` with its NUL into `out` of `size` bytes; false when it does not fit.
bool copyOut(const std::string &text, char *out, int size)
{
    if (text.empty() || text.size() >= size_t(size))
        return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}
} // namespace

extern "C" __attribute__((visibility("default"))) int
morvalineJudgePhoneNumber(const char *number, const char *region, char *dialled, int dialledSize)
{
    using namespace PhoneNumberModule;
    if (!number || !region || !dialled || dialledSize <= 0)
        return -1;
    dialled[0] = '\0';
    try {
        const PhoneNumberUtil &util = *PhoneNumberUtil::GetInstance();
        // Its metadata of every region's short numbers is read on the first call.
        static const ShortNumberInfo shortNumbers;
        const std::string text(number);
        const std::string regionCode(region);
        PhoneNumber parsed;
        if (util.Parse(text, regionCode, &parsed) != PhoneNumberUtil::NO_PARSING_ERROR)
            return -1;
        int judgement = 0;
        if (util.IsValidNumber(parsed) && copyOut(dialledForm(util, text, regionCode), dialled, dialledSize))
            judgement |= ValidNumber;
        if (text.front() != '+') {
            if (shortNumbers.IsValidShortNumberForRegion(parsed, regionCode))
                judgement |= ValidShortNumber;
            if (shortNumbers.IsEmergencyNumber(text, regionCode))
                judgement |= EmergencyNumber;
        }
        if (util.IsPossibleNumberWithReason(parsed) == PhoneNumberUtil::TOO_LONG)
            judgement |= TooLong;
        return judgement;
    } catch (...) {
        return -1;
    }
}
