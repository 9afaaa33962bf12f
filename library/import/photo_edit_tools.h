// The editor of one photo for the suite's photo viewer: it opens the photo as a picture of the
// imaging platform, turns it, crops it, runs the automatic enhance and fix, undoes and redoes these
// steps, and saves the result as a new JPEG in "MyPicturesModified" under the user's Pictures folder.
// Every operation that changes what the user sees gives the new picture as a pixmap. The undo
// history lives in the picture; operations on an editor without a picture return false (or 0) at
// once and change nothing.
#pragma once

#include "platform/imaging/qor_picture.h"

#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QString>

class QorlibHelper;

class CPhotoEditTools : public QObject {
    Q_OBJECT
public:
    explicit CPhotoEditTools(QObject* parent = nullptr);
    ~CPhotoEditTools() override;

    // Reads the photo, upright and turned `angle` degrees clockwise, in place of the current one,
    // with undo on and a depth of 20 steps. True when it was read.
    bool Init(const QString& path, int angle);
    void DeInit();
    // The picture, when `path` is the editor's photo.
    bool GetPhotoPixmap(const QString& path, QPixmap& pixmap);
    // Reads the photo again (Init) and gives it.
    bool DoReset(const QString& path, int angle, QPixmap& pixmap);
    // Turns the picture `angle` degrees (counter-clockwise for positive angles); another photo's
    // path reads that photo first. Other angles than multiples of 90 turn about the centre on a
    // canvas grown to hold the whole picture.
    bool DoRotatePicture(const QString& path, int angle, QPixmap& pixmap);
    // Crops to the rectangle cut to the picture; false, recording nothing, when that is the whole
    // picture or nothing of it.
    bool DoCrop(const QRect& rect, QPixmap& pixmap);
    // Crops every layer to the rectangle (right and bottom outside) as one undo step. Returns 1.
    int DoCrop(const Canvora::_QORRECT& rect, int unused);
    // The automatic enhance and fix: true (and the pixmap) when they changed the picture.
    bool DoAutoEnhance(QPixmap& pixmap);
    bool DoAutoFix(QPixmap& pixmap);
    int DoAutoEnhance();
    int DoAutoFix();
    bool DoUndo(QPixmap& pixmap);
    bool DoRedo(QPixmap& pixmap);
    // Undoes every step.
    bool DoCancel(QPixmap& pixmap);
    // Saves the edit (SaveFile); the saved file, with "/" for every backslash, comes back in `path`
    // and becomes the editor's photo.
    bool DoDone(QString& path, QPixmap& pixmap);
    // Saves to `path`, or, when it is empty, to a new name in "MyPicturesModified" that is put into
    // it. True when the picture was written.
    bool SaveFile(QString& path);
    bool CanUndo();
    bool CanRedo();
    bool NeedSave();
    // True when the next redo step is the viewer's own rotate or crop step (flag 792).
    bool DoRotateBtnUIUpdate_BtnStackPage();
    bool DoCropBtnUIUpdate_BtnStackPage();

private:
    void ReleasePicture();
    bool ReadPicture(const QString& path, int angle);
    bool FillPixmap(QPixmap& pixmap) const;
    int Adjust(Canvora::QorType tool, std::uint32_t property);
    bool Step(bool undo);
    bool SavePicture(const QString& path);
    bool NextRedoFlagIs(int flag);

    QorlibHelper* m_helper;
    Canvora::QorPicture* m_picture = nullptr;
    QString m_path;
};
