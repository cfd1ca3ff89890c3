// The phone number reader, built as a module that the application loads on the first number read,
// so libphonenumber and the libraries it brings (Protocol Buffers, Abseil) cost nothing at
// start-up. Plain C entry point, no Qt: the first number in a text and how it is dialled.
#include "platform/PhoneNumberEntryPoints.h"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumbermatch.h>
#include <phonenumbers/phonenumbermatcher.h>
#include <phonenumbers/phonenumberutil.h>

#include <cstring>
#include <string>

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberMatch;
using i18n::phonenumbers::PhoneNumberMatcher;
using i18n::phonenumbers::PhoneNumberUtil;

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
        const std::string dialled = dialledForm(util, match.raw_string(), regionCode);
        if (dialled.empty() || dialled.size() >= size_t(numberSize))
            return -1;
        std::memcpy(number, dialled.c_str(), dialled.size() + 1);
        return match.start();
    } catch (...) {
        return -1;
    }
}
