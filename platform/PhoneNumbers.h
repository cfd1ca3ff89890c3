#pragma once

#include <QString>

// The phone number in what a customer typed, as the call button dials it.
//
// The rule: the number dialled is one that was written. Without a country code the digits dialled
// are the written digits of one number, in their order, with only its separators and an
// extension left out: no digit added (no trunk "0" or area code), none dropped (no prefix), no
// letter read as a digit, nothing joined across a price, a date, a time or an id. With a country
// code written ("+86 …", "0086 …", "86 …") it is "+", that code and the national digits written (a
// trunk "(0)" written after the code left out).
//
// Our own reader finds what is written as a number; libphonenumber (the phone number module,
// morvaline_phonenumber.so, loaded on the first number read) only judges it: valid, a short number,
// a possible length, and how it would dial it. A number it would dial other than as written is not
// the number written ("2395-1234" is a local line, never Chongqing's 023-951234), and reading goes
// on to the next one.
//
// How the text is read:
// - Full-width digits, letters and marks are read as ASCII, every space as a space, every dash as
//   "-".
// - Dates ("2024-12-16", "2024/12/16", "2024.12.16", "12-16", "12.16", "12/16", "12月16日"), times
//   ("20:30"), decimals ("12.5", "12.5万", "8234.5678"), prices with their sign ("¥128000") and plates
//   ("京A12345", "沪A 12345") are no number, and no number is read across them.
// - Digits right after letters are an id (a plate "京A12345", a VIN "LSVAU2180N2183294"), unless
//   the letters are a phone label ("Tel13800138000"); so are digits between letters and more
//   digits, unless the letters are an extension word ("13800138000ext801"). Digits right before
//   letters alone stay a number ("18611112222QQ同号"). The digits after a QQ label ("QQ
//   2851234567", "QQ号：…", not "手机/QQ") are an account, and those after an extension word ("转",
//   "分机", "ext", "#") an extension: neither is dialled.
// - A number is written in groups of digits joined by spaces, dashes, dots or brackets
//   ("0755-8234-5678", "(010) 6234 5678", "138.1234.5678", "+86 (0)10 6234 5678"); anything else
//   stands between numbers ("13800138000或13900139000", "13800138000/13900139000"). A "+" right
//   before digits begins a number; a "+" right after a digit makes the digits after it no number.
// - Groups are read from the first as one number until it is whole (valid and dialled as
//   written, or a local line); what then follows must stand apart after a space, be an extension
//   after a dash (six digits at most: "0755-82345678-801") or begin another number, else those
//   groups are no number ("0755-82345678-1234567"). A number may also begin after a space further
//   on ("110 13800138000").
// - A local line (a landline without its area code) is seven or eight digits beginning with 2-9,
//   in one group or in two of three or four digits and four joined by a space or a dash
//   ("82345678", "823-4567", "8234 5678"), of a
//   length libphonenumber finds possible. It is read only where a run of groups begins, after an
//   index or a count of one or two digits ("No.5 8234 5678") or after a group of more digits than
//   any number (an id), so no part of a longer number is one ("192 8234 5678" dials nothing).
// - A short service or emergency number (three to six digits: "110", "10086", "95555", "955555")
//   is dialled only as all the text says (perhaps after "Tel"), and only where libphonenumber's
//   short-number data knows it ("114" and "12345" are not in it).
//
// What is dialled: the first valid number in the text; where there is none, the first local
// line; where there is none, a short number that is the whole text. An extension never. A valid
// number is dialled in its international form ("+8613800138000") when the text gave a country
// code, its written digits otherwise. Without the module nothing is dialled.
namespace PhoneNumbers {

// The characters of a phone text that are read: a phone text is a few numbers with their labels
// and a remark, which this holds many times over. Past it, nor the word or number the bound cuts,
// nothing is read, so reading stays far within one frame whatever the service sends.
inline constexpr qsizetype kMaxTextLength = 160;

// The digits dialled for `text` as above, with a leading "+" for an international number. Empty
// when nothing is dialled: the text holds no number written whole (no digits, a number one digit
// short or long, a price, a date, a time, an id, a short number among other text), or the module
// is missing.
QString dialNumber(const QString &text);

// Where the phone number module is; empty when it is missing.
QString modulePath();
// Whether the module loaded (loading it when not yet); without it nothing is dialled.
bool hasModule();

} // namespace PhoneNumbers
