// Keeps tests away from the real home: HOME and every XDG_* folder point into a temporary folder.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// Points HOME and the XDG_* variables into `root` (creating the folders) and returns it.
void PointHomeAt(const QString& root);

// A fresh home for one test; the process-wide temporary home comes back when it ends.
class TempHome {
public:
    TempHome();
    ~TempHome();
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
    QString m_previousHome;
};

// Fixture base for tests that write under the home folders.
class TempHomeTest : public ::testing::Test {
protected:
    TempHome home;
};

// A file that the test support writes for a test; the folders on the way are created.
bool WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);

// Generated media fixtures (tools/make-fixtures) and the staged install tree.
inline QString FixturePath(const QString& name) { return QStringLiteral(QZ_FIXTURE_DIR "/") + name; }
inline QString StagePath(const QString& relative) { return QStringLiteral(QZ_STAGE_DIR "/") + relative; }
inline QString SourcePath(const QString& relative) { return QStringLiteral(QZ_SOURCE_DIR "/") + relative; }

}  // namespace testsupport
