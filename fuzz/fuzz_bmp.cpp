// The BMP reader on arbitrary bytes. Beyond "no crash, no read outside the
// buffer": a picture it accepts has sides of 1 to 8192 and at most
// 2048 x 2048 pixels, all of them present; a run-length picture declares no
// more pixels than its bytes could fill; and the picture written back as a
// BMP reads back the same. Run with a malloc limit, so that a header that
// makes the reader allocate far beyond the cap is a finding.
#include <cstdint>
#include <string>

#include "harness.h"
#include "rt/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rt::Image img;
    if (!rt::decode_bmp(data, size, img)) {
        if (!img.empty() || !img.px.empty()) fuzzh::finding("a refused picture left pixels behind");
        return 0;
    }
    const std::string dims = std::to_string(img.w) + " x " + std::to_string(img.h);
    if (img.w < 1 || img.h < 1 || img.w > 8192 || img.h > 8192) fuzzh::finding("accepted sides " + dims);
    const uint64_t pixels = uint64_t(img.w) * uint64_t(img.h);
    if (pixels > uint64_t(2048) * 2048) fuzzh::finding("accepted " + dims + " pixels");
    if (img.px.size() != pixels) fuzzh::finding("pixel count differs from " + dims);
    // Compression field at 30 (the long headers): RLE8 and RLE4.
    const uint32_t hsize = size >= 18 ? uint32_t(data[14]) | uint32_t(data[15]) << 8 | uint32_t(data[16]) << 16 |
                                            uint32_t(data[17]) << 24
                                      : 0;
    const uint32_t compression = hsize >= 40 && size >= 34 ? data[30] | data[31] << 8 | data[32] << 16 | uint32_t(data[33]) << 24 : 0;
    if ((compression == 1 || compression == 2) && pixels > uint64_t(size) * 128)
        fuzzh::finding("run-length data of " + std::to_string(size) + " bytes declared " + dims);

    const std::vector<uint8_t> again = rt::encode_bmp(img);
    rt::Image back;
    if (!rt::decode_bmp(again.data(), again.size(), back)) fuzzh::finding("the picture written back does not read");
    if (back.w != img.w || back.h != img.h) fuzzh::finding("the picture written back changed its size");
    for (size_t i = 0; i < pixels; ++i)
        if ((back.px[i] ^ img.px[i]) & 0xFFFFFF) fuzzh::finding("the picture written back changed a pixel");
    return 0;
}
