/*
 * Keeps one owned picture, m_picture, with the path it was read from, m_path, and passes editing
 * requests on to the shared layer functions. Reading through the helper replaces the picture and
 * starts the undo manager on it; rotations, crops and adjustments then leave records with that
 * manager, which Step plays backwards or forwards. Operations with a pixmap parameter end in
 * FillPixmap, which renders the picture's composite. Saving first writes metadata into the picture
 * and then encodes it; DoDone also makes the written file the new starting point. The undo manager
 * is one shared instance, so its calls name the picture they mean.
 */
#include "library/import/photo_edit_tools.h"

#include "library/import/exif_property_writer.h"
#include "library/import/picture_edits.h"
#include "library/import/qorlib_helper.h"
#include "library/import/undo_manager.h"
#include "shell/common/suite_folders.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcPhotoEdit, "qz.albumory.edit")

using namespace Canvora;

namespace {

constexpr int kUndoDepth = 20;
// Names in "MyPicturesModified" stay below this many characters.
constexpr int kMaxSaveNameLength = 251;
// Steps of the viewer's own tools whose layer is the paint-brush layer.
constexpr int kPaintBrushFlags[] = {521, 532, 535};
// The flag of the viewer's own rotate and crop steps.
constexpr int kViewerToolFlag = 792;

const char16_t* utf16(const QString& text)
{
    return reinterpret_cast<const char16_t*>(text.utf16());
}

}  // namespace

CPhotoEditTools::CPhotoEditTools(QObject* parent) : QObject(parent), m_helper(new QorlibHelper)
{
}

CPhotoEditTools::~CPhotoEditTools()
{
    ReleasePicture();
    delete m_helper;
}

// The member is emptied before the reference is given up, so it never points at a released
// picture. This also runs on an empty editor, and Qor0Release then gets null.
void CPhotoEditTools::ReleasePicture()
{
    Qor0Release(std::exchange(m_picture, nullptr));
}

// The old picture goes first, so a failed read leaves the editor empty instead of on the previous
// photo. The helper hands over ownership of the new picture, which lasts until ReleasePicture. The
// undo manager has to be started on each picture read here, because the history belongs to the
// picture and not to the editor.
bool CPhotoEditTools::ReadPicture(const QString& path, int angle)
{
    ReleasePicture();
    m_picture = m_helper->ReadPicture(utf16(path), true, angle);
    if (!m_picture) return false;
    CUndoManager::Instance().Init(m_picture, kUndoDepth, 1);
    return true;
}

bool CPhotoEditTools::Init(const QString& path, int angle)
{
    // Released before the file is looked for, so a missing file empties the editor too; m_path
    // changes only after a successful read.
    ReleasePicture();
    if (!QFileInfo::exists(path) || !ReadPicture(path, angle)) return false;
    m_path = path;
    return true;
}

void CPhotoEditTools::DeInit()
{
    ReleasePicture();
    m_path.clear();
}

bool CPhotoEditTools::FillPixmap(QPixmap& pixmap) const
{
    if (!m_picture) return false;
    pixmap = QPixmap::fromImage(m_picture->Composite());
    return true;
}

bool CPhotoEditTools::GetPhotoPixmap(const QString& path, QPixmap& pixmap)
{
    return m_picture && path == m_path && FillPixmap(pixmap);
}

// Needs an open picture to begin with. When reading fails, that picture is gone as well and the
// pixmap keeps its content.
bool CPhotoEditTools::DoReset(const QString& path, int angle, QPixmap& pixmap)
{
    return m_picture && Init(path, angle) && GetPhotoPixmap(path, pixmap);
}

bool CPhotoEditTools::DoRotatePicture(const QString& path, int angle, QPixmap& pixmap)
{
    if (!m_picture) return false;
    if (path != m_path) {
        m_path = path;
        if (!ReadPicture(path, 0)) return false;
    }
    // The remainder keeps its sign: 450 becomes 90, and -90 stays -90. A negative free angle such
    // as -45 also leaves a nonzero remainder by 90 and takes the free branch.
    const int degrees = angle % 360;
    if (degrees % 90 != 0) {
        // A free angle is undone with the layers it replaced: turning back would not give them.
        if (!RotateLayersFreely(m_picture, degrees)) return false;
        return FillPixmap(pixmap);
    }
    if (!RotateLayers(m_picture, degrees)) return false;
    FillPixmap(pixmap);
    // RotateLayers records nothing itself, so the step is pushed here. Quarter turns can be turned
    // back without loss, so the record holds the angle and no layers.
    _UndoParam rotation;
    rotation.kind = kUndoRotation;
    rotation.newStep = 1;
    rotation.subject = angle;
    CUndoManager::Instance().PushUndo(m_picture, &rotation, -1);
    return true;
}

// The right and bottom edges are x + width and y + height, just outside the area, and are summed
// in 64 bits so that a huge rectangle cannot overflow. On an 800 x 600 picture, a 300 x 300
// rectangle at 700,500 becomes 700,500 to 800,600. A result equal to the whole canvas ends here,
// before CropLayers could record a step without effect.
bool CPhotoEditTools::DoCrop(const QRect& rect, QPixmap& pixmap)
{
    if (!m_picture) return false;
    // Cut to the picture: what lies outside it is nothing to keep.
    const _QORRECT area = ClampedToCanvas(m_picture, rect.x(), rect.y(), qint64(rect.x()) + rect.width(),
                                          qint64(rect.y()) + rect.height());
    if (area == _QORRECT{0, 0, m_picture->Width(), m_picture->Height()}) return false;
    return CropLayers(m_picture, area) && FillPixmap(pixmap);
}

// The result only tells that there is a picture: it is 1 even when the rectangle meets no layer
// and CropLayers changes nothing.
int CPhotoEditTools::DoCrop(const _QORRECT& rect, int)
{
    if (!m_picture) return 0;
    CropLayers(m_picture, rect);
    return 1;
}

// A tool that changed nothing leaves neither a record nor a mark. Otherwise `property` serves
// twice: it is the subject of the undo record, and it is set to 1 on the picture.
int CPhotoEditTools::Adjust(QorType tool, std::uint32_t property)
{
    if (!m_picture) return 0;
    const int changed = RunAdjustment(m_picture, tool);
    if (!changed) return 0;
    _UndoParam adjustment;
    adjustment.kind = kUndoAdjustment;
    adjustment.newStep = 0;  // joins the command's own step
    adjustment.subject = property;
    CUndoManager::Instance().PushUndo(m_picture, &adjustment, -1);
    std::int32_t applied = 1;
    m_picture->SetProperty({property, &applied, sizeof applied});
    return changed;
}

int CPhotoEditTools::DoAutoEnhance()
{
    return Adjust(QorType::EnhanceTool, PropertyId::Enhanced);
}

int CPhotoEditTools::DoAutoFix()
{
    return Adjust(QorType::FixTool, PropertyId::Fixed);
}

bool CPhotoEditTools::DoAutoEnhance(QPixmap& pixmap)
{
    return DoAutoEnhance() != 0 && FillPixmap(pixmap);
}

bool CPhotoEditTools::DoAutoFix(QPixmap& pixmap)
{
    return DoAutoFix() != 0 && FillPixmap(pixmap);
}

// The callers have checked m_picture. The flag of the step about to be played is read first,
// because it decides which layer must be current while the manager works.
bool CPhotoEditTools::Step(bool undo)
{
    CUndoManager& manager = CUndoManager::Instance();
    const int current = m_picture->CurrentLayer();
    int flag = 0;
    manager.GetLastUndoFlag(m_picture, &flag, undo ? 1 : 0);
    const int paintBrush = FindPaintBrushLayer(m_picture);
    const bool paintStep = std::find(std::begin(kPaintBrushFlags), std::end(kPaintBrushFlags), flag)
        != std::end(kPaintBrushFlags);
    // Painting steps are played on the paint-brush layer; other steps, and painting steps without
    // such a layer, are played on layer 1.
    m_picture->SetCurrentLayer(paintStep && paintBrush != -1 ? paintBrush : 1);
    const bool done = undo ? manager.OnUndo(m_picture) : manager.OnRedo(m_picture);
    // Put back whether or not the step succeeded, so the choice of layer above stays inside this
    // call.
    m_picture->SetCurrentLayer(current);
    return done;
}

bool CPhotoEditTools::DoUndo(QPixmap& pixmap)
{
    return m_picture && Step(true) && FillPixmap(pixmap);
}

bool CPhotoEditTools::DoRedo(QPixmap& pixmap)
{
    return m_picture && Step(false) && FillPixmap(pixmap);
}

// Stops at the first step that fails: the result is then false and the pixmap untouched, while the
// steps before it stay undone. With nothing to undo it succeeds and just gives the picture.
bool CPhotoEditTools::DoCancel(QPixmap& pixmap)
{
    if (!m_picture) return false;
    bool done = true;
    while (done && CUndoManager::Instance().CanUndo(m_picture)) done = Step(true);
    return done && FillPixmap(pixmap);
}

// The format follows the suffix, compared in lower case. The metadata has to be set before Save,
// since it is written from the picture's properties. The caller has checked m_picture.
bool CPhotoEditTools::SavePicture(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    CExifPropertyWriter writer;
    if (suffix == QLatin1String("gif")) {
        std::int32_t paletteBits = 8;
        m_picture->SetProperty({PropertyId::SaveBits, &paletteBits, sizeof paletteBits});
    } else if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") || suffix == QLatin1String("tif")
               || suffix == QLatin1String("tiff")) {
        CExifPropertyWriter::SetExifTime(m_picture);
        CExifPropertyWriter::SetNormalExifInfo(m_picture);
        // ReadPicture has already turned the pixels upright, so the orientation that came with the
        // file no longer describes them.
        CExifPropertyWriter::SetExifOrientation(m_picture, 0);
        QorRef<QorPicture> thumbnail(writer.CreateThumbnailImage(m_picture, 160, 160));
        if (thumbnail) writer.SetExifThumbnailImage(m_picture, thumbnail.get());
    }
    const int result = m_picture->Save(path, SaveDurability::Synced);  // the user's own save
    // The thumbnail's blocks belong to this save; the next one makes its own.
    QorHandle none = nullptr;
    // Cleared before FreeCache, so the picture holds no handle to blocks the writer gives up. This
    // also runs after a failed save.
    m_picture->SetProperty({PropertyId::Thumbnail, &none, sizeof none});
    writer.FreeCache();
    if (result != 0) qCDebug(lcPhotoEdit) << "cannot save" << path << result;
    return result == 0;
}

bool CPhotoEditTools::SaveFile(QString& path)
{
    if (!m_picture) return false;
    const QString pictures = GetMyPicturesFolder();
    if (pictures.isEmpty()) return false;
    const QString folder = pictures + QStringLiteral("/MyPicturesModified");
    if (!QDir().mkpath(folder)) {
        qCDebug(lcPhotoEdit) << "cannot create" << folder;
        return false;
    }
    // baseName ends at the first dot, so "beach.day.png" is saved as "beach.jpg".
    QString name = folder + QLatin1Char('/') + QFileInfo(m_path).baseName() + QStringLiteral(".jpg");
    // The length counts the whole path, folder included. A taken or overlong name gives way to the
    // current time down to the millisecond, which keeps earlier edits from being overwritten.
    if (QFileInfo::exists(name) || name.size() >= kMaxSaveNameLength) {
        const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss_zzz"));
        name = folder + QLatin1Char('/') + time + QStringLiteral(".jpg");
    }
    if (name.size() >= kMaxSaveNameLength) return false;
    if (path.isEmpty()) path = name;
    // The slashes are changed in a copy; the caller's `path` keeps its backslashes unless the call
    // comes through DoDone.
    return SavePicture(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

bool CPhotoEditTools::DoDone(QString& path, QPixmap& pixmap)
{
    if (!m_picture || !SaveFile(path)) return false;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    m_path = path;
    m_picture->MarkSaved();
    // The saved state becomes the base of a new history, started just as after a read, since
    // NeedSave is nothing but CanUndo.
    CUndoManager::Instance().Init(m_picture, kUndoDepth, 1);
    FillPixmap(pixmap);
    return true;
}

bool CPhotoEditTools::CanUndo()
{
    return m_picture && CUndoManager::Instance().CanUndo(m_picture);
}

bool CPhotoEditTools::CanRedo()
{
    return m_picture && CUndoManager::Instance().CanRedo(m_picture);
}

bool CPhotoEditTools::NeedSave()
{
    return CanUndo();
}

// The last argument 0 asks for the redo side, as in Step. `next` starts at 0, so a flag that is
// not filled in does not match 792.
bool CPhotoEditTools::NextRedoFlagIs(int flag)
{
    if (!m_picture) return false;
    int next = 0;
    CUndoManager::Instance().GetLastUndoFlag(m_picture, &next, 0);
    return next == flag;
}

bool CPhotoEditTools::DoRotateBtnUIUpdate_BtnStackPage()
{
    return NextRedoFlagIs(kViewerToolFlag);
}

bool CPhotoEditTools::DoCropBtnUIUpdate_BtnStackPage()
{
    return NextRedoFlagIs(kViewerToolFlag);
}
