// The collections' stored albums belong to the application's main thread, whichever thread stored
// them, so that their lists follow the photo collections' signals there.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QThread>

namespace collections {

inline void MoveToMainThread(QObject& object)
{
    if (QCoreApplication* app = QCoreApplication::instance()) object.moveToThread(app->thread());
}

}  // namespace collections
