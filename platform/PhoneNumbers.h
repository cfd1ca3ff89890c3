#pragma once

#include <QString>

// The phone number in what a customer typed, as the call button dials it.
//
// The rules: the number dialled is one that was written, taken whole; text beside a number never
// makes another number. Without a country code the digits dialled are the written digits of one
// number, in their order, with only its separators and an extension left out: no digit added (no
// trunk "0" or area code), none dropped (no prefix, no area code written), no letter read as a
// digit, nothing joined across a price, a date, a time or an id, no digits of a remark joined to
// it. With a country code written ("+86 …", "0086 …", "86 …") it is "+", that code and the
// national digits written, a trunk prefix written after the code left out ("+86 (0)10 …",
// "+86-0571-…": UrlOpener reads a call link's number by the same rule). Where what is written
// reads two ways and nothing in it tells which, nothing is dialled.
//
// Our own reader finds what is written as a number; libphonenumber (the phone number module,
// morvaline_phonenumber.so, loaded on the first number read) only judges it: valid, a short number,
// too long, and how it would dial it. A number it would dial other than as written is not the
// number written ("2395-1234" is a local line, never Chongqing's 023-951234).
//
// How the text is read:
// - Full-width digits, letters and marks but the full-width comma are read as their ASCII forms,
//   every space as a space, the dashes U+2010–U+2015, U+2212, U+FE58 and U+FE63 as "-", square and
//   lenticular brackets as brackets.
// - Dates in any order ("2024-12-16", "16/12/2024", "24/12/16", "12-16", "12月16日"), times
//   ("20:30"), decimals ("12.5", "8234.5678"), prices with their sign ("¥128000"), amounts in
//   thousands ("89,800", "８９，８００") or with their unit ("128000元", "12万", "3台", "1201室") and
//   plates ("京A12345", "沪A 12345") are no number, and no number is read across them.
// - Digits after letters in a word of letters, digits and "_" (with "-" or "." between two of
//   them) are an id (a VIN "LSVAU2180N2183294", a user name "wang_8234567", "A1-8234567"), unless
//   the letters are a phone label alone ("Tel13800138000"); so are digits between letters and more
//   digits, unless the letters are an extension word ("13800138000ext801"). Digits right before
//   letters alone stay a number ("18611112222QQ同号"). The digits after a QQ label ("QQ
//   2851234567", not "手机/QQ") are an account, those after an extension word ("转", "分机", "ext",
//   "#") an extension, with the groups joined to them by dashes, dots or brackets ("分机400-699-8888"):
//   none of it is dialled. Digits after a "+" that follows a digit are no number either.
// - A number is written in groups of digits joined by spaces, dashes, dots or brackets
//   ("0755-8234-5678", "(010) 6234 5678", "138.1234.5678", "+86 (0)10 6234 5678"); anything else
//   stands between numbers ("13800138000或13900139000"). A number begins where a run of groups
//   begins, after a space, at a "+" or at an opening bracket, and ends where the run ends, before a
//   space or an opening bracket, or before an extension (at most six digits after a dash:
//   "0755-82345678-801"); more digits joined to it make it no number ("0755-82345678-1234567"). An
//   opening bracket inside a number stands only before its area code after the country code.
//   Digits that are something of their own (a date, an id) written against a run, with a dash, a
//   dot or a bracket between and no space, make it a part of that thing.
// - A local line (a landline without its area code) is seven or eight digits beginning with 2-9,
//   in one group or in two of three or four digits and four ("82345678", "823-4567",
//   "8234 5678"). It is never read where the nearest digits before it are an area code, whatever
//   stands between ("区号0571，87654321", "QQ 0755 82345678"); where only spaces and
//   marks stand between it and digits before it, those must be something of their own (a date, an
//   account), an index of one or two digits ("No 5 8234 5678") or more digits than any number (an
//   id). It is not read where a valid number reads some of its digits with digits before or after
//   it that are something of their own read from digits alone ("分机 136 9876 5432",
//   "20，136 9876 5432": the mobile, never "9876 5432").
// - Every way the groups of a run read as a whole number is found. A reading whose groups lie in a
//   longer one is a part of it and goes ("192 8234 5678" is the mobile, never "8234 5678";
//   "400-6998-888" the service line, never "400-6998" with an extension); two readings that share
//   a group both go ("尾号5678 8234 5678", "800 139 1234 5678").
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
// and a remark, which this holds many times over. Past it nothing is read, nor the word the bound
// cuts, nor the run of digit groups it cuts (a number and what is joined to it by spaces, dashes,
// dots and brackets), so reading stays far within one frame whatever the service sends.
inline constexpr qsizetype kMaxTextLength = 160;

// The digits dialled for `text` as above, with a leading "+" for an international number. Empty
// when nothing is dialled: the text holds no number written whole (no digits, a number one digit
// short or long, a price, a date, a time, an id, a short number among other text), what it holds
// reads two ways, or the module is missing.
QString dialNumber(const QString &text);

// The digits of an international number after "+" or "00" ("8605718765432 1") with China's trunk
// prefix left out: no Chinese number begins with "0" after the country code 86, so a "0" written
// right after it is the trunk prefix ("+86-0571-…", "0086 0571 …"), never dialled. The call button
// and a page's call link (UrlOpener) read a number so. Other digits are given back as they are.
QString withoutChinaTrunkPrefix(const QString &international);

// Where the phone number module is; empty when it is missing.
QString modulePath();
// Whether the module loaded (loading it when not yet); without it nothing is dialled.
bool hasModule();

} // namespace PhoneNumbers
