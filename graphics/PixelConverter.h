// Pixel formats described by their masks, and the table-driven row converter
// that fills texture levels from image pixels.
#pragma once

#include <cstdint>

class zuColor;

// Description of one pixel format: its depth and channel masks.
struct zuPixelFormatInfo {
    uint32_t bitsPerPixel = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
    uint32_t alphaBits = 0;

    // Each channel is (pixel AND mask) shifted down by the mask's trailing
    // zeros, divided by 255, so full 16-bit channels stay below 1.
    void ToColor(uint32_t pixel, float& r, float& g, float& b, float& a) const;
    void ToColor(uint32_t pixel, zuColor& color) const;
};

// Number of trailing zero bits of a mask (0 for an empty mask).
uint32_t zuMaskShift(uint32_t mask);

class zuPixelConverter {
public:
    // Prepares the lookup tables for one destination format.
    static void SetDestinationFormat(const zuPixelFormatInfo& destination);

    // Converts `rows` source rows of `width` pixels into the destination,
    // whose rows are `destPitch` bytes apart; source rows are `sourceWidth`
    // pixels wide with no gaps. False for a pair of depths it cannot convert.
    static bool Convert(const void* source, void* destination, int width, int rows, int sourceWidth,
                        int destPitch, const zuPixelFormatInfo& sourceInfo);

    static const zuPixelFormatInfo& GetDestinationFormat();
};

// The loose form other subsystems call: converts a tightly packed block into
// the destination format last set on the converter.
bool ConvertPixels(void* destination, int pitch, int width, int height, const void* source,
                   const zuPixelFormatInfo& sourceInfo);
