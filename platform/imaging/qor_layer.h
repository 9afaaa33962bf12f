// A layer of a picture: a block of pixels placed on the picture's canvas by its bounds, with a
// name, display attributes and an optional mask layer.
#pragma once

#include "platform/imaging/qor_object.h"

#include <QImage>
#include <QString>

namespace Canvora {

// Display attributes of a layer, numbered as the layer operations that set them.
enum class LayerAttribute : int {
    Opacity = 8,   // 0..255
    Visible = 10,  // 0 or 1
    BlendMode = 14,
    Locked = 18,
};

// Factors of a scaled copy: x scale numX / denX, y scale numY / denY; method 0 takes the nearest
// pixel, any other resamples smoothly.
struct ScaleFactors {
    int numX = 1;
    int denX = 1;
    int numY = 1;
    int denY = 1;
    int method = 2;
};

class QorLayer final : public QorObject {
public:
    static constexpr QorType kType = QorType::Layer;
    static QorLayer* Create();

    // Gives the layer fresh (black) pixels of the rectangle's size and places it there.
    bool SetRect(const QorRect& rect);
    // Places the layer; the rectangle must have the layer's size.
    bool SetBounds(const QorRect& bounds);
    QorRect Bounds() const;
    int Width() const { return m_pixels.width(); }
    int Height() const { return m_pixels.height(); }

    void SetName(const QString& name) { m_name = name; }
    QString Name() const { return m_name; }
    void SetAttribute(LayerAttribute attribute, int value);
    int Attribute(LayerAttribute attribute) const;

    // 32 keeps an alpha channel; anything else stores opaque pixels (24-bit, or 32-bit as decoded).
    void SetBitDepth(int bits);
    int BitDepth() const { return m_bitDepth; }

    // Copies the block's pixels into the layer at the block's area (in layer coordinates); the
    // area must lie inside the layer.
    bool WritePixels(const PixelBlock& block);

    QorLayer* MaskLayer() const { return m_mask; }
    void SetMaskLayer(QorLayer* mask);

    // New layers with one reference each, or null. Copies keep the name and attributes.
    QorLayer* ScaledCopy(const ScaleFactors& factors) const;
    // `area` in layer coordinates, clipped to the layer; the copy is placed where the area was.
    QorLayer* CroppedCopy(const QorRect& area) const;
    // Counter-clockwise by `degrees`; the copy keeps the layer's top left corner.
    QorLayer* RotatedCopy(int degrees) const;
    QorLayer* FlippedCopy() const;  // upside down

    // The pixels: Format_BGR888 or Format_RGB32, or Format_ARGB32 for 32-bit layers.
    const QImage& Pixels() const { return m_pixels; }
    void SetPixels(const QImage& pixels);
    // The pixels for changing in place; their size and format must stay.
    QImage& MutablePixels() { return m_pixels; }

private:
    QorLayer() : QorObject(kType) {}
    ~QorLayer() override;
    QorObject* Clone() const override;
    QorLayer* CopyWithPixels(const QImage& pixels) const;
    QImage::Format StorageFormat() const;  // of fresh pixels
    bool Stores(QImage::Format format) const;

    QImage m_pixels;
    int m_left = 0;
    int m_top = 0;
    QString m_name;
    int m_bitDepth = 24;
    int m_opacity = 255;
    int m_visible = 1;
    int m_blendMode = 0;
    int m_locked = 0;
    QorLayer* m_mask = nullptr;
};

}  // namespace Canvora
