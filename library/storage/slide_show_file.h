// A picture that a slide show or viewer can show, whatever collection it comes from.
#pragma once

#include <QPixmap>
#include <QString>

class ISlideShowFile {
public:
    virtual QString getFullPath() = 0;
    virtual QString getName() = 0;
    virtual QPixmap getPixmapSmall() = 0;
    virtual int getRotateAngle() = 0;
    virtual QPixmap getPixmapMedium() = 0;

protected:
    // Implementing classes bring their own virtual destructor; nothing is deleted through this interface.
    ~ISlideShowFile() = default;
};
