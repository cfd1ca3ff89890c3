#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh, empty data folder for one test: the folders, user defaults and the secret file
// all move into it (file backend) for the fixture's lifetime. The clock, settings overrides
// and reachability overrides are reset when it ends.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
