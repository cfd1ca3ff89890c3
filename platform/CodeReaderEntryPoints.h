#pragma once

// The entry points of the code reader module (shell/app/CodeReaderModule.cpp), which CodeReader
// loads on the first picture read for codes: plain C, no Qt, so that the module links zbar alone.
// A scanner is made, reads packed 8-bit grey rows and hands every code it finds to a callback,
// and is destroyed.
namespace CodeReaderModule {

using CodeFound = void (*)(void *context, const char *symbology, const char *data, unsigned long size);
using CreateScanner = void *(*)();
using DestroyScanner = void (*)(void *scanner);
using ScanCodes = int (*)(void *scanner, const unsigned char *pixels, int width, int height, CodeFound found,
                          void *context);

inline constexpr const char *CreateName = "morvalineCreateCodeScanner";
inline constexpr const char *DestroyName = "morvalineDestroyCodeScanner";
inline constexpr const char *ScanName = "morvalineScanCodes";

} // namespace CodeReaderModule
