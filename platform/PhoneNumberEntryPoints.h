#pragma once

// The entry point of the phone number module (shell/app/PhoneNumberModule.cpp), which
// PhoneNumbers loads on the first number read: plain C, no Qt, so that the module links
// libphonenumber alone (with the Protocol Buffers and Abseil libraries it brings) and start-up loads
// none of them.
namespace PhoneNumberModule {

// What libphonenumber's metadata says of a number written as digits alone: the bits JudgeNumber
// returns.
enum Judgement : int {
    // A valid number (PhoneNumberUtil::IsValidNumber): a mobile, a landline with its area code, a
    // 400 line, an international number.
    ValidNumber = 1 << 0,
    // A short number valid in the region (ShortNumberInfo::IsValidShortNumberForRegion: "95555",
    // "10086").
    ValidShortNumber = 1 << 1,
    // An emergency number of the region (ShortNumberInfo::IsEmergencyNumber: "110", "120").
    EmergencyNumber = 1 << 2,
    // Longer than every number of its country (PhoneNumberUtil::TOO_LONG): no more digits make it
    // a number.
    TooLong = 1 << 3,
};

// Judges `number` (NUL-terminated ASCII digits, perhaps after a "+"), read as written in `region`
// (two letters, "CN"). For a valid number writes the number as it is dialled into `dialled`
// (NUL-terminated, at most `dialledSize` bytes with the NUL): its international form
// ("+8613800138000") when the number gave a country code (with "+", "00" or without either), its
// national dialling digits ("01062345678", "13800138000") otherwise, an extension left out;
// otherwise `dialled` is left empty. Returns the Judgement bits, -1 when libphonenumber reads no number.
using JudgeNumber = int (*)(const char *number, const char *region, char *dialled, int dialledSize);

inline constexpr const char *JudgeName = "morvalineJudgePhoneNumber";

} // namespace PhoneNumberModule
