#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <functional>

// Whole-file writes that never leave a torn file: the bytes go to a temporary file beside the
// target, which then replaces the target in one rename. A crash or a full disk before the
// rename leaves the earlier file as it was.
class SafeFile
{
public:
    static bool write(const QString &path, const QByteArray &data,
                      QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner,
                      QString *error = nullptr);

    // Tests: called after the bytes were written and before the rename; a test can end the
    // process there to show that the old file survives.
    static void setBeforeCommitHook(std::function<void(const QString &path)> hook);
};
