// Loads a private copy of one of our staged libraries from a temporary folder, so that a test can put
// files "beside the library" without touching the staged tree or other tests.
#pragma once

#include "platform/modules/modules.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <QTemporaryDir>

namespace testsupport {

class LibraryCopy {
public:
    explicit LibraryCopy(const QString& fileName)
    {
        const QString target = m_dir.filePath(fileName);
        if (QFile::copy(StagePath("lib/" + fileName), target)) m_lib = modules::LoadByPath(target);
    }
    ~LibraryCopy() { m_lib.close(); }
    LibraryCopy(const LibraryCopy&) = delete;
    LibraryCopy& operator=(const LibraryCopy&) = delete;

    bool loaded() const { return bool(m_lib); }
    QString folder() const { return m_dir.path(); }
    QString besideLibrary(const QString& name) const { return m_dir.filePath(name); }
    template <typename Fn>
    Fn function(const char* symbol) const
    {
        return m_lib.function<Fn>(symbol);
    }

private:
    QTemporaryDir m_dir;
    modules::Library m_lib;
};

}  // namespace testsupport
