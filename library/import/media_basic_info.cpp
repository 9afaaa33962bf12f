/*
 * Reads a media file's size, length, aspect, bit rate and thumbnail through the video helper
 * plug-in, and its performer through mediainfolib. The reference is taken before the plug-in's
 * entries are fetched and lives until the method returns, so it spans every call into the plug-in.
 */
#include "library/import/media_basic_info.h"

#include "library/import/import_log.h"
#include "library/import/video_helper_binding.h"
#include "platform/mediainfolib/mediainfolib.h"

win::HRESULT MediaBasicInfo::ReadFileWithThumbnail(QString path, int thumbWidth, int thumbHeight)
{
    qCDebug(lcImport) << "1 ReadFileWithThumbnail Begin";
    clear();
    const videohelper::Reference reference;
    const videohelper::ReadEntries plugin = videohelper::CurrentReadEntries();
    if (!plugin.loaded) return CO_E_DLLNOTFOUND;

    // Stays the result when the plug-in is loaded but lacks an entry; the performer is still read
    // then.
    win::HRESULT result = win::E_FAIL;
    vCheckAndAdjustURLFile(path);
    if (plugin.complete()) {
        QVXVideoInfo info;
        qCDebug(lcImport) << "1 ReadFileWithThumbnail fnMIGetMediaObjectBasicInfo2 Begin";
        win::HGLOBAL image = plugin.getBasicInfo(reinterpret_cast<const char16_t*>(path.utf16()), &info, thumbWidth,
                                                 thumbHeight, &result, 0);
        qCDebug(lcImport) << "1 ReadFileWithThumbnail fnMIGetMediaObjectBasicInfo2 End";
        // With an image, its conversion decides the result; without one, the code that the plug-in
        // wrote stands.
        if (image) {
            // A thumbnail that does not fit its block is no thumbnail.
            result = DibHandleToBmpBytes(image, thumbnail) ? win::S_OK : win::E_FAIL;
        }
        plugin.freeRawImage(image);
        width = info.width;
        height = info.height;
        duration = info.duration;
        bitrate = info.bitrate;
        aspectX = info.aspectX;
        aspectY = info.aspectY;
    }
    artist = mediainfolib::GeneralText(path, QStringLiteral("Performer"));
    qCDebug(lcImport) << "1 ReadFileWithThumbnail End";
    return result;
}
