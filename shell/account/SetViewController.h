#pragma once

#include "CustomIOS7AlertView.h"

#include "screens/UIBaseViewController.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace ui {
class TableView;
}

// The settings screen ("设置"), pushed by the home screen's settings button: the logo and
// version over three rows: "意见反馈" (the feedback dialog; "提交" posts the text, signed with
// the dealership's full name, and the phone number to the feedback service), "清空缓存" (the
// size of the image cache's disk folder, and emptying it) and "分享Morvaline" (the share
// screen).
//
// Clearing touches only what lies inside the caches folder: links are removed, never
// followed, and sizes are measured without following them. "缓存清理完成" shows only when
// everything went; otherwise "缓存清理失败" and the row shows what is left.
//
// Measuring (on every appearance) and clearing run on the thread pool, never on the main
// thread: a cache of tens of thousands of pictures takes a noticeable time to walk. Until the
// answer comes the row shows no size (the last one measured, on a later appearance), a tap on
// it while a clearing runs does nothing, and the answer is shown when it arrives (through
// MainQueue, dropped once the screen is gone).
class SetViewController : public UIBaseViewController, public CustomIOS7AlertViewDelegate
{
    Q_OBJECT
public:
    enum Row { FeedbackRow = 0, ClearCacheRow = 1, ShareRow = 2 };

    explicit SetViewController(QObject *parent = nullptr);

    void viewWillAppear(bool animated) override;

    int numberOfRows(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

    void customIOS7dialogButtonTouchUpInside(CustomIOS7AlertView *alertView, int buttonIndex) override;

    // The cache folder relative to the caches folder (the image cache's default disk folder).
    static QString cacheFolder();
    // Size in megabytes (2^20 bytes) of everything below the path relative to the caches folder;
    // 0 when nothing is there. Links are counted as links.
    static float folderSizeAtPath(const QString &relativePath);
    // Size in bytes of the item at the full path, the link itself for a link; 0 when none.
    static qint64 fileSizeAtPath(const QString &path);
    // Empties the cache folder; true when nothing is left of it. Blocking: the screen runs it on
    // the thread pool.
    static bool clearCache();

    // The cache row's size text as shown ("%.2fM"); empty until the first measurement came.
    QString cacheSizeText() const { return m_cacheSizeText; }
    // A measurement or a clearing is under way on the thread pool.
    bool isCacheWorkPending() const { return m_cacheWork > 0; }
    // Tests: runs on the thread that measures or clears the cache, before it does; empty: none.
    static void setCacheWorkHookForTesting(std::function<void()> hook);

    ui::TableView *tableview() const { return m_tableview; }
    QStringList titleArray() const { return m_titleArray; }

Q_SIGNALS:
    // The cache was cleared (ok) or could not be, wholly.
    void cacheCleared(bool ok);
    // A measurement arrived and the row shows it.
    void cacheSizeShown(const QString &text);

protected:
    void viewDidLoad() override;

private:
    void measureCache();
    void showCacheSize(qint64 bytes);

    QStringList m_titleArray;
    ui::TableView *m_tableview = nullptr;
    QString m_cacheSizeText;
    int m_cacheWork = 0; // measurements and clearings under way
    bool m_clearing = false;
};
