// The library's record of one media item of a UPnP server.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

struct UPnPFileInfo {
    QString id;
    QString name;          // the title
    QString url;           // of the chosen resource
    QString resourceInfo;  // protocol information of the chosen resource
    QString fullPath;      // the local copy, once the download worker fetched it
    bool isDone = false;   // the download worker has handled the item
    std::uint32_t serverHandle = 0;
    int mediaClass = 0;
    QDateTime mediaDate;
    std::int64_t fileSize = 0;
    QString where;  // sort keys that browsing leaves empty
    int rating = 0;
    QString tags;
    QString artist;
    QStringList genres;
    QStringList albums;
    int width = 0;
    int height = 0;
    int duration = 0;  // seconds
    int aspectX = 0;   // video items, set by the download worker
    int aspectY = 0;
    QString format;  // the extension without its dot
};
