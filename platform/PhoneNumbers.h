#pragma once

#include <QString>

// The phone number in what a customer typed, as the call button dials it.
//
// Numbers are found with libphonenumber's matcher (the phone number module,
// morvaline_phonenumber.so, loaded on the first number read), as written in China: with a country
// code or without ("+86", "0086", "86"), a trunk "(0)" after the country code, any grouping the
// library knows (dashes and dots of every width, brackets, spaces), an extension ("ext. 801",
// "#801") and numbers inside other text ("13800138000（微信同号）", "13800138000或13900139000"). The
// first number found is dialled: in its international form ("+8613800138000") when the text gave
// a country code, in its national dialling digits ("01062345678", "13800138000") otherwise; an
// extension is never dialled.
//
// Our own reader reads what the matcher does not accept as a valid number: a local line without
// its area code ("8234-5678"), a short service number ("114", "10086", "95555"), an extension
// after a dash or a space ("0755-82345678-801", "010 6234 5678 801") or after "转" or "分机", and a
// number written right after "Tel" ("Tel13800138000"). It dials only a whole number of its kind
// (a mobile of 11 digits, a landline with its area code, a 400/800 line, a local line of 7 or 8
// digits, a short service number), never a count, a time, an index or a number one digit short
// or long. It reads a text that is a list of numbers (apart by spaces, ",", "/", "、", ";") and
// nothing else, and dials the first whole one: the text before the matcher's number, up to its
// last digit ("0755-82345678-801" of "0755-82345678-801 或 13900139000"; nothing of
// "1、13800138000" or "8点后联系 13800138000"), or the whole text where the matcher finds none. Its
// number comes first in the text and is dialled when it reads one. Without the module our reader
// reads alone.
namespace PhoneNumbers {

// The digits dialled for the first number in `text`, with a leading "+" for an international
// number; empty when the text holds no phone number.
QString dialNumber(const QString &text);

// Where the phone number module is; empty when it is missing.
QString modulePath();
// Whether the module loaded (loading it when not yet).
bool hasMatcher();

} // namespace PhoneNumbers
