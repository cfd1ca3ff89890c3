// The phone number reader, built as a module that the application loads on the first number read,
// so libphonenumber and the libraries it brings (Protocol Buffers, Abseil) cost nothing at
// start-up. Plain C entry points, no Qt: the first number in a text and how it is dialled, and what
// the library's metadata says of a number written as digits alone.
#include "platform/PhoneNumberEntryPoints.h"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumbermatch.h>
#include <phonenumbers/phonenumbermatcher.h>
#include <phonenumbers/phonenumberutil.h>
#include <phonenumbers/shortnumberinfo.h>

#include <cstring>
#include <string>

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberMatch;
using i18n::phonenumbers::PhoneNumberMatcher;
using i18n::phonenumbers::PhoneNumberUtil;
using i18n::phonenumbers::ShortNumberInfo;

namespace {
// Candidates the matcher tries in one text at most (its own default).
constexpr int kMaxTries = 65535;

// The number as dialled: with its country code when the text gave one, else as dialled at home.
std::string dialledForm(const PhoneNumberUtil &util, const std::string &raw, const std::string &region)
{
    // The matcher forgets how the number was written; read it again keeping that.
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
morvalineFindPhoneNumber(const char *text, int size, const char *region, char *number, int numberSize)
{
    if (!text || size < 0 || !region || !number || numberSize <= 0)
        return -1;
    try {
        // Made on the first call; the metadata of every region is read then.
        const PhoneNumberUtil &util = *PhoneNumberUtil::GetInstance();
        const std::string regionCode(region);
        PhoneNumberMatcher matcher(util, std::string(text, size_t(size)), regionCode,
                                   PhoneNumberMatcher::VALID, kMaxTries);
        PhoneNumberMatch match;
        if (!matcher.HasNext() || !matcher.Next(&match))
            return -1;
        if (!copyOut(dialledForm(util, match.raw_string(), regionCode), number, numberSize))
            return -1;
        return match.start();
    } catch (...) {
        return -1;
    }
}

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
        switch (util.IsPossibleNumberWithReason(parsed)) {
        case PhoneNumberUtil::IS_POSSIBLE:
            judgement |= PossibleLength;
            break;
        case PhoneNumberUtil::IS_POSSIBLE_LOCAL_ONLY:
            judgement |= LocalOnlyLength;
            break;
        case PhoneNumberUtil::TOO_LONG:
            judgement |= TooLong;
            break;
        default:
            break;
        }
        return judgement;
    } catch (...) {
        return -1;
    }
}
