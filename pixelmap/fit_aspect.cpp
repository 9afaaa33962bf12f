/*
 * Picks a target shape a : b from the aspect terms or the source size, reduces it, and compares it
 * with the destination by cross-multiplication, which avoids rounding. The side that is too long
 * is shortened in place and centred; the other side keeps its position and length.
 */
#include "pixelmap/fit_aspect.h"

namespace pixelmap {
namespace {

using Wide = __int128;

Wide gcd(Wide a, Wide b)
{
    if (a < 0) a = -a;
    if (b < 0) b = -b;
    while (b != 0) {
        const Wide t = a % b;
        a = b;
        b = t;
    }
    return a;
}

}  // namespace

int FitAspectRect(bool keepShape, win::RECT* dst, const win::RECT* src, win::RECT*& dstLock, win::RECT*& srcLock,
                  long long srcAspectX, long long srcAspectY, long long dstAspectX, long long dstAspectY)
{
    dstLock = nullptr;
    srcLock = nullptr;
    const Wide dW = dst->width(), dH = dst->height();
    const Wide sW = src->width(), sH = src->height();
    const int sameSize = (dW == sW && dH == sH) ? 1 : 0;
    const bool srcGiven = srcAspectX != 0 && srcAspectY != 0;
    const bool dstGiven = dstAspectX != 0 && dstAspectY != 0;

    Wide a = 0, b = 0;  // the target shape, width : height in destination pixels
    if (srcGiven && dstGiven) {
        a = dW * srcAspectX * dstAspectY;
        b = dH * srcAspectY * dstAspectX;
    } else if (srcGiven) {
        a = dW;
        b = dH;
    } else if (dstGiven) {
        a = dW * dstAspectY * sW;
        b = dH * dstAspectX * sH;
    } else if (keepShape) {
        a = sW;
        b = sH;
    } else {
        return sameSize;
    }
    // Empty or inverted rectangles and non-positive shapes stop here, before the divisions below.
    if (a <= 0 || b <= 0 || dW <= 0 || dH <= 0) return sameSize;  // no shape to fit
    const Wide g = gcd(a, b);
    a /= g;
    b /= g;

    if (dH * a < dW * b) {
        Wide newW = dH * a / b;
        if (newW < 1) newW = 1;
        dst->left += static_cast<win::LONG>((dW - newW) / 2);
        dst->right = dst->left + static_cast<win::LONG>(newW);
    } else if (dH * a > dW * b) {
        // A 400 x 400 destination with shape 16 : 9 gets newH = 400 * 9 / 16 = 225; top moves down
        // by 175 / 2 = 87, and bottom is the new top plus 225.
        Wide newH = dW * b / a;
        if (newH < 1) newH = 1;
        dst->top += static_cast<win::LONG>((dH - newH) / 2);
        dst->bottom = dst->top + static_cast<win::LONG>(newH);
    } else {
        return sameSize;
    }
    dstLock = dst;
    return 0;
}

}  // namespace pixelmap
