// A library for a benchmark run: a home of its own with the photo side opened, and photo rows
// "IMG_00000" .. stored in one transaction.
#pragma once

#include "library/storage/database_service.h"

#include <QTemporaryDir>

#include <functional>

class BenchPhotoLibrary {
public:
    // Stores `count` photos; `fill` (may be empty) sets further fields of photo i.
    explicit BenchPhotoLibrary(int count, const std::function<void(DBImageInfo&, int)>& fill = {})
    {
        qputenv("XDG_DATA_HOME", m_dir.path().toUtf8());
        qputenv("HOME", m_dir.path().toUtf8());
        DatabaseService& service = *getDatabaseService();
        service.Initialize(true);
        ImageInfoDB& infos = *service.getImageInfoDB();
        infos.getDatabase().transaction();
        for (int i = 0; i < count; ++i) {
            DBImageInfo r;
            r.name = QStringLiteral("IMG_%1").arg(i, 5, 10, QLatin1Char('0'));
            r.fullPath = QStringLiteral("/home/user/Pictures/2024/%1.jpg").arg(r.name);
            r.fileSize = 3'000'000 + i;
            if (fill) fill(r, i);
            infos.insertRecord(&r);
        }
        infos.getDatabase().commit();
    }

private:
    QTemporaryDir m_dir;
};
