#pragma once

#include <string>

/// How large an offscreen frame may be: a frame that could not be drawn
/// here is refused before the drive starts, not found out after it.
class FrameLimit {
public:
    /// Drawing and saving a frame takes about this many bytes a pixel at its
    /// peak: the frame buffer's colour and depth, the image read back, the
    /// PNG encoder's rows, and Mesa's own copies (8000 x 8000 took 2.6 GB).
    static constexpr double bytesPerPixel = 40.0;
    /// Pixels of a frame at most, as many as a square of this side: about
    /// 700 MB.
    static constexpr long maxSquare = 4096;
    static constexpr long maxPixels = maxSquare * maxSquare;
    /// A frame may take at most this share of the memory available.
    static constexpr double shareOfMemory = 0.5;

    /// Why a frame of this size cannot be drawn here, or empty if it can.
    static std::string tooLarge(int width, int height);
};
