// The code reader's scanner, built as a module that the application loads when the first picture
// is read for codes, so zbar and the libraries it brings (video capture, JPEG, X11) cost nothing
// at start-up. Plain C entry points, no Qt: a scanner is made, reads packed 8-bit grey rows and
// hands every code it finds to a callback, and is destroyed.
#include "platform/CodeReaderEntryPoints.h"

#include <zbar.h>

using CodeReaderModule::CodeFound;

// A scanner with zbar's default symbologies but Interleaved 2 of 5 (its short numeric codes are
// read by mistake from printed text and edges).
extern "C" __attribute__((visibility("default"))) void *morvalineCreateCodeScanner()
{
    zbar::zbar_image_scanner_t *scanner = zbar::zbar_image_scanner_create();
    if (scanner)
        zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_I25, zbar::ZBAR_CFG_ENABLE, 0);
    return scanner;
}

extern "C" __attribute__((visibility("default"))) void morvalineDestroyCodeScanner(void *scanner)
{
    if (scanner)
        zbar::zbar_image_scanner_destroy(static_cast<zbar::zbar_image_scanner_t *>(scanner));
}

// Reads `width` x `height` packed grey pixels; calls `found` once per code, in the order zbar
// finds them. Returns the number of codes.
extern "C" __attribute__((visibility("default"))) int morvalineScanCodes(void *scanner,
                                                                         const unsigned char *pixels,
                                                                         int width, int height,
                                                                         CodeFound found, void *context)
{
    if (!scanner || !pixels || width <= 0 || height <= 0)
        return 0;
    zbar::zbar_image_t *image = zbar::zbar_image_create();
    zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image, unsigned(width), unsigned(height));
    zbar::zbar_image_set_data(
        image, pixels, static_cast<unsigned long>(width) * static_cast<unsigned long>(height), nullptr);
    int count = 0;
    if (zbar::zbar_scan_image(static_cast<zbar::zbar_image_scanner_t *>(scanner), image) > 0) {
        for (const zbar::zbar_symbol_t *symbol = zbar::zbar_image_first_symbol(image); symbol;
             symbol = zbar::zbar_symbol_next(symbol)) {
            if (found)
                found(context, zbar::zbar_get_symbol_name(zbar::zbar_symbol_get_type(symbol)),
                      zbar::zbar_symbol_get_data(symbol), zbar::zbar_symbol_get_data_length(symbol));
            ++count;
        }
    }
    zbar::zbar_image_destroy(image);
    return count;
}
