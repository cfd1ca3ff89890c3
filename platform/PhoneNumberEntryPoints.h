#pragma once

// The entry point of the phone number module (shell/app/PhoneNumberModule.cpp), which PhoneNumbers
// loads on the first number read: plain C, no Qt, so that the module links libphonenumber alone
// (with the Protocol Buffers and Abseil libraries it brings) and start-up loads none of them.
namespace PhoneNumberModule {

// Finds the first phone number libphonenumber's matcher accepts as a valid number in `size` bytes
// of UTF-8 `text`, read as written in `region` (two letters, "CN"). Writes the number as it is
// dialled into `number` (NUL-terminated, at most `numberSize` bytes with the NUL): its
// international form ("+8613800138000") when the text gave a country code, with "+", "00" or
// without either, and its national dialling digits ("01062345678") otherwise; an extension is
// left out. Returns the byte offset of the number in `text`, -1 when there is none.
using FindNumber = int (*)(const char *text, int size, const char *region, char *number, int numberSize);

inline constexpr const char *FindName = "morvalineFindPhoneNumber";

} // namespace PhoneNumberModule
