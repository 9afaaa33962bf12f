// A picture of the imaging platform: a canvas with numbered layers (from 1; layer 1 holds the
// photo), picture properties, its EXIF block, its file format and its undo history.
#pragma once

#include "platform/imaging/exif_store.h"
#include "platform/imaging/qor_action.h"
#include "platform/imaging/qor_heap.h"
#include "platform/imaging/qor_layer.h"
#include "platform/imaging/qor_object.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

namespace Canvora {

// How much of a file a load reads.
enum class LoadMode : int {
    Full = 1,        // every pixel (refused above the pixel limit of PictureFile)
    Reduced = 2,     // decoded at a reduced size that fits the box (never larger than the file)
    HeaderOnly = 3,  // size, format and metadata; no pixels are decoded
};

// Parts of a file that a load takes besides the pixels; callers usually pass kLoadEverything.
inline constexpr std::uint32_t kLoadSoundFile = 0x000002;
inline constexpr std::uint32_t kLoadEverything = 0xFFFFFF;

struct LoadOptions {
    LoadMode mode = LoadMode::Full;
    QSize box;  // for LoadMode::Reduced
    std::uint32_t loadMask = 0;
};

// Whether a save waits until the file's data is on the disk before the file takes its name.
enum class SaveDurability { Cached, Synced };

// Results of Load and Save besides 0 (done).
inline constexpr int kQorErrorArgument = -22;
inline constexpr int kQorErrorRead = -5;
inline constexpr int kQorErrorFormat = -2;
inline constexpr int kQorErrorWrite = -28;
// The file or its pixels are above the limits of what is read (PictureFile).
inline constexpr int kQorErrorTooLarge = -27;

class QorPicture final : public QorObject {
public:
    static constexpr QorType kType = QorType::Picture;
    static QorPicture* Create();

    // Reads a file into this picture (replacing what it held). 0 when loaded.
    int Load(const LoadOptions& options, const QString& path);
    // Writes the picture in the format that the path's extension names, with its EXIF block where
    // the format has a place for one; the file appears complete or not at all. 0 when written.
    int Save(const QString& path, SaveDurability durability = SaveDurability::Cached) const;

    bool SetCanvasSize(int width, int height);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    PictureFormat Format() const { return m_format; }
    void SetBitDepth(int bits) { m_bitDepth = bits; }
    int BitDepth() const { return m_bitDepth; }

    // Layers are numbered from 1.
    int LayerCount() const { return static_cast<int>(m_layers.size()); }
    QorLayer* Layer(int index) const;  // borrowed, or null
    // Inserts the layer at index (1 to count + 1); the picture takes its own reference.
    bool PutLayer(QorLayer* layer, int index);
    // Removes layer `index` and hands its reference to the caller; null when there is none.
    QorLayer* TakeLayer(int index);
    // Puts `layer` in the place of layer `index` and hands the old one's reference to the caller.
    QorLayer* ReplaceLayer(int index, QorLayer* layer);
    void SetCurrentLayer(int index) { m_currentLayer = index; }
    int CurrentLayer() const { return m_currentLayer; }

    void SetEditState(int state) { m_editState = state; }
    int EditState() const { return m_editState; }
    // Tells the picture that it was saved: nothing is left unsaved.
    void MarkSaved() { m_editState = 0; }

    // Picture properties (PropertyId) and, for Get, EXIF ids too. True when set or found.
    bool SetProperty(const PropertyRequest& request);
    bool GetProperty(PropertyRequest& request) const;
    bool SetExifProperty(const PropertyRequest& request) { return m_exif.Set(request); }
    bool GetExifProperty(PropertyRequest& request) const { return m_exif.Get(request); }
    const ExifStore& Exif() const { return m_exif; }

    UndoHistory& History() { return m_history; }

    // Copies the canvas area of the block into it.
    bool ReadPixels(const PixelBlock& block) const;
    // The visible layers drawn on the canvas (Format_RGB32 or Format_BGR888); null when the canvas
    // is empty.
    QImage Composite() const;
    // The thumbnail set through PropertyId::Thumbnail, or null.
    const QImage& Thumbnail() const { return m_thumbnail; }

private:
    friend class PictureCodec;
    QorPicture() : QorObject(kType) {}
    ~QorPicture() override;
    QorObject* Clone() const override;
    void ClearLayers();
    bool SetThumbnail(QorHandle descriptor);

    int m_width = 0;
    int m_height = 0;
    int m_bitDepth = 24;
    PictureFormat m_format = PictureFormat::Unknown;
    std::vector<QorLayer*> m_layers;
    int m_currentLayer = -1;
    int m_editState = 0;
    std::int32_t m_saveQuality = 90;
    std::int32_t m_saveBits = 24;
    std::int32_t m_adjustments[3] = {0, 0, 0};  // properties 500 to 502
    QorHandle m_thumbnailHandle = nullptr;       // as set; the setter keeps ownership
    QImage m_thumbnail;
    QString m_soundFile;
    ExifStore m_exif;
    UndoHistory m_history;
};

}  // namespace Canvora
