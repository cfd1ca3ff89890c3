#pragma once

#include <QString>

// The phone number in what a customer typed, as the call button dials it.
//
// libphonenumber judges what is a number (the phone number module, morvaline_phonenumber.so,
// loaded on the first number read; a number without a country code is read as written in China).
// Its matcher finds the first valid number in the text: with a country code or without ("+86",
// "0086", "86"), a trunk "(0)" after the country code, any grouping it knows (dashes and dots of
// every width, brackets, spaces), an extension ("ext. 801", "#801"), inside other text
// ("13800138000（微信同号）", "13800138000或13900139000", "12.5万 13800138000").
//
// Our own reader reads what the matcher passes over: an extension after a dash or a space
// ("0755-82345678-801", "010 6234 5678 801") or after "转" or "分机" (digits apart by spaces or
// dashes only: "12.5" is no extension), a number written right after "Tel" ("Tel13800138000"),
// full-width digits and "+", a local line without its area code ("8234-5678") and a short service
// or emergency number ("110", "95555"). It reads a text that is a list of numbers (apart by ",",
// "/", "、", ";") and nothing else. In each item it reads the groups of digits from the first as one
// number until libphonenumber finds them a valid number or they are a local line; what then
// follows must be an extension or another number. Where no number begins at the item's first
// group, a valid number may begin after a space further on ("16 13800138000" of "2024/12/16
// 13800138000"). A local line is seven or eight digits from 2-9 in one group, or in two apart by a
// space or a dash ("82345678", "823-4567"); a short number is one that libphonenumber's metadata
// knows as valid in China or as an emergency number ("110", "120", "10086", "95555"; not "114",
// "12345"), in one group or in two of two digits or more ("95-555"). So digits are never joined
// into a local line or a short number across a decimal point, a date or a time ("12.5",
// "2024-12-16", "20:30"); the ten digits and more of a valid number are read in any grouping
// ("138.1234.5678").
//
// What is dialled, an extension never:
// - where the matcher finds a number: a valid number our reader reads before it, up to the last
//   digit before it ("0755-82345678-801" of "0755-82345678-801 或 13900139000"), else the matcher's
//   number; never a local line, a short number or a number one digit short before it ("12.5万
//   13800138000", "2024-12-16 13800138000" dial 13800138000);
// - where it finds none: the first valid number or local line our reader reads in the text, or a
//   short number that is all the text says ("110" is dialled, "110/120" is not).
// A valid number is dialled in its international form ("+8613800138000") when the text gave a
// country code, in its national dialling digits ("01062345678", "13800138000") otherwise. Without
// the module nothing is dialled.
namespace PhoneNumbers {

// The digits dialled for `text` as above, with a leading "+" for an international number. Empty
// when nothing is dialled: the text holds no valid number, local line or short number as a whole
// (no digits, a number one digit short or long, a price, a date, a time, a short number among
// other text), or the module is missing.
QString dialNumber(const QString &text);

// Where the phone number module is; empty when it is missing.
QString modulePath();
// Whether the module loaded (loading it when not yet); without it nothing is dialled.
bool hasMatcher();

} // namespace PhoneNumbers
