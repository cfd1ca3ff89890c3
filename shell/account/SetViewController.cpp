#include "SetViewController.h"

#include "ShareQuenbarController.h"

#include "screens/PQLabel.h"
#include "screens/Toast.h"

#include "core/AccountContentBean.h"
#include "core/FileManger.h"
#include "platform/FeedbackClient.h"
#include "platform/Folders.h"
#include "platform/ImageCache.h"
#include "platform/MainQueue.h"
#include "platform/Settings.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/View.h"
#include "ui/ViewTree.h"

#include <QDir>
#include <QDirIterator>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>
#include <QVariantMap>

#include <sys/stat.h>

namespace {
const QColor SeparatorColor(0xC8, 0xC7, 0xCC);

void addHairline(QWidget *cell, const QRectF &frame)
{
    auto *line = new ui::View(frame);
    line->setBackgroundColor(SeparatorColor);
    ui::addSubview(cell, line);
}

QMutex g_hookMutex;
std::function<void()> g_cacheWorkHook;

void runCacheWorkHook()
{
    std::function<void()> hook;
    {
        QMutexLocker lock(&g_hookMutex);
        hook = g_cacheWorkHook;
    }
    if (hook)
        hook();
}

QString sizeText(qint64 bytes)
{
    return QString::asprintf("%.2f", double(float(double(bytes) / (1 << 20)))) + QLatin1Char('M');
}

// The bytes of everything below the full path, links counted as links (0 when nothing is there).
qint64 bytesBelow(const QString &path)
{
    const QFileInfo top(path);
    if (!top.exists() && !top.isSymLink())
        return 0;
    if (!top.isDir() || top.isSymLink())
        return SetViewController::fileSizeAtPath(path);
    qint64 total = 0;
    // Every item below, at any depth; a link is an item of its own, never entered.
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo item = it.nextFileInfo();
        // Folders themselves hold no content of the cache.
        if (item.isDir() && !item.isSymLink())
            continue;
        total += SetViewController::fileSizeAtPath(item.filePath());
    }
    return total;
}

// The cache folder as a full path, made on the main thread: the work on the pool never reads
// where the data folder is.
QString cacheFolderPath()
{
    return QDir::cleanPath(Folders::cachesPath() + QLatin1Char('/') + SetViewController::cacheFolder());
}
} // namespace

void SetViewController::setCacheWorkHookForTesting(std::function<void()> hook)
{
    QMutexLocker lock(&g_hookMutex);
    g_cacheWorkHook = std::move(hook);
}

SetViewController::SetViewController(QObject *parent) : UIBaseViewController(parent) { }

void SetViewController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("设置"));
    FeedbackClient::instance()->startWithAppKey(Settings::analyticsAppKey(), this);

    auto *logo = new ui::ImageView(QRectF(120, 30, 80, 80));
    logo->setImageNamed(QStringLiteral("set_logo"));
    ui::addSubview(view(), logo);

    const qreal y = 30 + logo->height() + 10;
    auto *version = new PQLabel(QRectF(0, y, 320, 25));
    version->setTextColor(Qt::black);
    version->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    version->setFont(ui::Fonts::system(16));
    version->setText(QStringLiteral("Morvaline 版本1.3"));
    ui::addSubview(view(), version);

    m_titleArray = {QStringLiteral("意见反馈"), QStringLiteral("清空缓存"), QStringLiteral("分享Morvaline")};
    m_tableview =
        new ui::TableView(QRectF(0, y + 25 + 40, 320, 44 * m_titleArray.size()), ui::TableView::Plain);
    m_tableview->setDelegate(this);
    m_tableview->setDataSource(this);
    m_tableview->setSeparatorStyle(ui::TableView::SeparatorNone);
    m_tableview->setScrollEnabled(false);
    ui::addSubview(view(), m_tableview);
}

void SetViewController::viewWillAppear(bool animated)
{
    UIBaseViewController::viewWillAppear(animated);
    if (m_tableview)
        m_tableview->reloadData();
    measureCache();
}

void SetViewController::measureCache()
{
    ++m_cacheWork;
    const QString path = cacheFolderPath();
    const MainQueue::Guard guard(this);
    QThreadPool::globalInstance()->start([path, guard] {
        runCacheWorkHook();
        const qint64 bytes = bytesBelow(path);
        MainQueue::post(guard, [guard, bytes] {
            auto *self = static_cast<SetViewController *>(guard.object());
            --self->m_cacheWork;
            // A clearing started meanwhile tells what is left itself.
            if (!self->m_clearing)
                self->showCacheSize(bytes);
        });
    });
}

void SetViewController::showCacheSize(qint64 bytes)
{
    m_cacheSizeText = sizeText(bytes);
    if (m_tableview)
        m_tableview->reloadData();
    Q_EMIT cacheSizeShown(m_cacheSizeText);
}

int SetViewController::numberOfRows(ui::TableView *, int)
{
    return int(m_titleArray.size());
}

ui::TableViewCell *SetViewController::cellForRow(ui::TableView *, const ui::IndexPath &indexPath)
{
    auto *cell = new ui::TableViewCell(ui::TableViewCell::Value1);
    cell->resize(320, 44);
    cell->setSelectionStyle(ui::TableViewCell::SelectionDefault);
    cell->setAccessoryType(ui::TableViewCell::DisclosureIndicator);
    cell->textLabel()->setFont(ui::Fonts::system(17));
    cell->textLabel()->setText(m_titleArray.value(indexPath.row));
    if (indexPath.row == 0)
        addHairline(cell, QRectF(0, 0, 320, 0.5));
    addHairline(cell, QRectF(0, 43, 320, 0.5));
    if (indexPath.row == ClearCacheRow)
        cell->detailTextLabel()->setText(m_clearing ? QString() : m_cacheSizeText);
    return cell;
}

void SetViewController::didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    switch (indexPath.row) {
    case FeedbackRow: {
        auto *dialog = new CustomIOS7AlertView(QString(), QString(), this,
                                               {QStringLiteral("取消"), QStringLiteral("提交")});
        dialog->setOwner(view());
        dialog->showFeedbackForm();
        break;
    }
    case ClearCacheRow: {
        if (m_clearing)
            break; // the one under way tells when it is done
        m_clearing = true;
        ++m_cacheWork;
        ImageCache::instance()->clearMemory();
        const QString path = cacheFolderPath();
        const MainQueue::Guard guard(this);
        QThreadPool::globalInstance()->start([path, guard] {
            runCacheWorkHook();
            const bool ok = FileManger::removePath(path);
            const qint64 left = bytesBelow(path);
            MainQueue::post(guard, [guard, ok, left] {
                auto *self = static_cast<SetViewController *>(guard.object());
                --self->m_cacheWork;
                self->m_clearing = false;
                Toast::makeToast(self->view(),
                                 ok ? QStringLiteral("缓存清理完成") : QStringLiteral("缓存清理失败"));
                self->showCacheSize(left);
                Q_EMIT self->cacheCleared(ok);
            });
        });
        break;
    }
    case ShareRow:
        if (ui::NavigationController *nav = navigationController())
            nav->pushViewController(new ShareQuenbarController, true);
        break;
    default:
        break;
    }
    table->reloadData();
    // Every tap measures the cache again (a clearing tells what it left itself).
    if (indexPath.row != ClearCacheRow)
        measureCache();
}

void SetViewController::customIOS7dialogButtonTouchUpInside(CustomIOS7AlertView *alertView, int buttonIndex)
{
    if (buttonIndex != 1 || !alertView)
        return;
    const AccountContentBeanPtr bean = AccountContentBean::getDate();
    const QString company = bean ? bean->CompanyFullName() : QString();
    const QString text = alertView->textView_fankui() ? alertView->textView_fankui()->text() : QString();
    const QString phone = alertView->textfield_phone() ? alertView->textfield_phone()->text() : QString();
    QVariantMap feedback;
    feedback.insert(QStringLiteral("content"), QStringLiteral("%1：%2").arg(company, text));
    feedback.insert(QStringLiteral("contact"), QVariantMap{{QStringLiteral("phone"), phone}});
    FeedbackClient::instance()->post(feedback);
}

QString SetViewController::cacheFolder()
{
    return ImageCache::defaultFolderName();
}

qint64 SetViewController::fileSizeAtPath(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return qint64(info.st_size);
}

float SetViewController::folderSizeAtPath(const QString &relativePath)
{
    return float(
        double(bytesBelow(QDir::cleanPath(Folders::cachesPath() + QLatin1Char('/') + relativePath))) /
        (1 << 20));
}

bool SetViewController::clearCache()
{
    ImageCache::instance()->clearMemory();
    return FileManger::removePath(cacheFolderPath());
}
