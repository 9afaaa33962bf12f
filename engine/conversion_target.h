// Where a conversion writes: a temporary file beside the target, so that the target (which may be
// a file the caller still needs) is only replaced by a complete output. Parts that the saving
// session numbers after the temporary name take the target's numbered names.
#pragma once

#include "platform/win/types.h"

#include <QString>

struct tagSAVED_FILE_INFO;

namespace conversion {

// True when both names lead to one existing file (the same device and inode, through links too).
bool IsSameFile(const QString& a, const QString& b);

class TemporaryTarget {
public:
    // Reserves a fresh name in the target's folder; Name() is empty when that failed.
    explicit TemporaryTarget(const QString& target);
    // Whatever was not committed is removed.
    ~TemporaryTarget();
    TemporaryTarget(const TemporaryTarget&) = delete;
    TemporaryTarget& operator=(const TemporaryTarget&) = delete;

    const QString& Name() const { return m_temporary; }
    // Syncs every written file of the list and renames it to its name after the target: true only
    // when all of them made it.
    bool Commit(const tagSAVED_FILE_INFO* written);

private:
    QString TargetNameOf(const QString& written) const;

    QString m_target;
    QString m_temporary;
    QString m_stem;    // the temporary name without its extension
    QString m_suffix;  // "." and the extension, or empty
};

}  // namespace conversion
