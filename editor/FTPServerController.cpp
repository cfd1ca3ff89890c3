/*
 * Runs the Wi-Fi share screen. startStep checks for Wi-Fi and a local address. On success
 * buildSuccessView serves the album folder over FTP and shows the ftp address; otherwise
 * showFailView shows a message and a retry button that calls startStep again. While serving, a
 * repeating timer calls checkWifi, which stops the server and switches to the fail view once the
 * Wi-Fi drops or the interface address changes. stopServer cancels that timer and drops the
 * server; it runs before each rebuild, on a confirmed close, on destruction and on application
 * quit.
 */
#include "FTPServerController.h"

#include "ImageHelperManager.h"
#include "NetworkController.h"
#include "platform/FtpServer.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/WifiInterface.h"
#include "screens/Color16.h"
#include "screens/PQLabel.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Images.h"
#include "ui/Scheduler.h"
#include "ui/ViewTree.h"

#include <QCoreApplication>

namespace {
// One port for every share screen; setServerPort changes it only for servers started afterwards.
quint16 g_port = FTPServerController::DefaultPort;

const QString kNoWifiText = QStringLiteral("未检测到您的WIFI，请使用WIFI网络");
const QString kSameWifiText = QStringLiteral("此功能需要APP和电脑在相同WIFI下使用");

PQLabel *label(const QRectF &frame, QWidget *parent, int size, quint32 color, const QString &text)
{
    auto *l = new PQLabel(frame, parent);
    l->setFont(ui::Fonts::system(size));
    l->setTextColor(colorWithInt(color));
    l->setText(text);
    l->show();
    return l;
}

ui::ImageView *image(const QString &name, qreal x, qreal y, QWidget *parent)
{
    const QSize size = ui::Images::pointSize(name);
    auto *v = new ui::ImageView(QRectF(x, y, size.width(), size.height()), parent);
    v->setImageNamed(name);
    v->show();
    return v;
}

ui::ImageView *centredImage(const QString &name, qreal y, QWidget *parent)
{
    // Centres in the 320-point width: a 100-point-wide image lands at x = 110.
    return image(name, (320 - ui::Images::pointSize(name).width()) / 2.0, y, parent);
}
} // namespace

void FTPServerController::setServerPort(quint16 port)
{
    g_port = port;
}

FTPServerController::FTPServerController(QObject *parent) : UIBaseViewController(parent)
{
    // The application ends: nothing keeps serving.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { stopServer(); });
}

FTPServerController::~FTPServerController()
{
    stopServer();
}

void FTPServerController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    leftBarButtomItemWithNormalName(QString(), QString(), QStringLiteral("关闭"), [this] { closeStep(); });
    startStep();
}

void FTPServerController::startStep()
{
    const QString address = NetworkController::localWifiIPAddress();
    // The address lookup yields "error" when it finds none; serving needs that lookup to succeed
    // and Wi-Fi to be reachable.
    if (Reachability::isWifiReachable() && address != QStringLiteral("error")) {
        m_isSuccess = true;
        buildSuccessView(address);
    } else {
        m_isSuccess = false;
        showFailView(kNoWifiText);
    }
    // m_isSuccess is read after buildSuccessView, which clears it when the server fails to start,
    // so the signal reports whether anything serves.
    Q_EMIT startStepFinished(m_isSuccess);
}

void FTPServerController::buildSuccessView(const QString &address)
{
    if (m_failView)
        m_failView->hide();
    if (!ImageHelperManager::sharedImageHelperManager().HasFilePath())
        ImageHelperManager::sharedImageHelperManager().createHelperPath();
    // Any earlier server and its timer stop first, so a retry never leaves two servers or two
    // timers running.
    stopServer();
    auto server = std::make_unique<FtpServer>();
    FtpServer::Options options;
    options.folder = ImageHelperManager::sharedImageHelperManager().helperPath();
    options.address = QHostAddress(address);
    options.port = g_port;
    options.maxFileBytes = Settings::wifiShareMaxFileBytes();
    if (!server->start(options)) {
        // Nothing serves: say so instead of showing an address nobody answers on.
        qWarning("FTPServerController: the share cannot start: %s", qUtf8Printable(server->errorString()));
        m_isSuccess = false;
        showFailView(QStringLiteral("共享服务无法启动（端口%1不可用），请稍后重试").arg(g_port));
        return;
    }
    // The server is kept only once started; on failure the local pointer frees it.
    m_server = std::move(server);
    // checkWifi compares the interface's current address against this one.
    m_servedAddress = options.address;

    // An earlier success view is removed first, so repeated retries do not stack views.
    if (m_successView) {
        ui::removeFromSuperview(m_successView);
        m_successView->deleteLater();
    }
    ui::View *v = view();
    auto *success = new ui::View(QRectF(v->rect()), v);
    m_successView = success;
    label(QRectF(7, 15, 300, 20), success, 15, 0xFF555555, QStringLiteral("请在“我的电脑”地址栏中输入："));
    m_addressLabel = label(QRectF(7, 40, 290, 30), success, 20, 0xFF555555,
                           QStringLiteral("  ftp://%1:%2").arg(address).arg(m_server->serverPort()));
    m_addressLabel->setBackgroundColor(colorWithInt(0xFFEDF0F5));
    ui::ImageView *picture = centredImage(QStringLiteral("tianjiazhaopian"), 85, success);
    ui::ImageView *tip =
        image(QStringLiteral("ftp_tishi"), 7, picture->geometry().bottom() + 1 + 15, success);
    label(QRectF(tip->width() + 7, tip->y(), 290, tip->height()), success, 15, 0xFF808080, kSameWifiText);
    success->show();

    // The check timer starts only after the server is up and fires every 2000 ms.
    m_wifiTimer = ui::Scheduler::instance().every(WifiCheckMs, this, [this] { checkWifi(); });
}

void FTPServerController::showFailView(const QString &text)
{
    if (m_successView) {
        ui::removeFromSuperview(m_successView);
        m_successView->deleteLater();
    }
    // The fail view is built once and reused; later calls only change its text.
    if (!m_failView) {
        ui::View *v = view();
        auto *fail = new ui::View(QRectF(v->rect()), v);
        m_failView = fail;
        m_failLabel = label(QRectF(10, 15, 300, 20), fail, 15, 0xFF555555, text);
        auto *retry = new ui::Button(QRectF(10, 60, 300, 44), fail);
        retry->setTitle(QStringLiteral("重试一下"));
        retry->setTitleColor(colorWithInt(0xFF808080));
        retry->setTitleFont(ui::Fonts::system(14));
        retry->setBackgroundImage(QStringLiteral("ftp_onceMore"), ui::Button::Normal, QMarginsF(5, 5, 5, 5));
        connect(retry, &ui::Button::clicked, this, [this] { startStep(); });
        ui::ImageView *picture = centredImage(QStringLiteral("z-5"), 139, fail);
        ui::ImageView *tip =
            image(QStringLiteral("ftp_tishi"), 10, picture->geometry().bottom() + 1 + 25, fail);
        label(QRectF(tip->width() + 10, tip->y(), 290, tip->height()), fail, 15, 0xFF808080, kSameWifiText);
    }
    m_failLabel->setText(text);
    m_failView->show();
    // Raising keeps it above a success view still waiting for deferred deletion.
    m_failView->raise();
}

void FTPServerController::checkWifi()
{
    // A tick that arrives while nothing serves is ignored.
    if (!m_server)
        return;
    if (Reachability::isWifiReachable() && WifiInterface::ipv4Address() == m_servedAddress)
        return;
    stopServer();
    m_isSuccess = false;
    showFailView(kNoWifiText);
    Q_EMIT wifiLost();
}

void FTPServerController::stopServer()
{
    if (m_wifiTimer) {
        ui::Scheduler::instance().cancel(m_wifiTimer);
        m_wifiTimer = 0;
    }
    if (m_server) {
        m_server->stop();
        m_server.reset();
    }
}

void FTPServerController::closeStep()
{
    // When nothing serves, the screen closes at once without asking.
    if (!m_isSuccess) {
        dismissViewController(true);
        return;
    }
    auto *alert = new ui::AlertView(QString(), QStringLiteral("返回将关闭共享服务，是否退出？"),
                                    QStringLiteral("取消"), {QStringLiteral("退出")});
    QPointer<FTPServerController> self(this);
    alert->show(view(), [self](int index) {
        // Index 1 is "退出"; the guard keeps a controller that has already gone from being touched.
        if (!self || index != 1)
            return;
        self->stopServer();
        self->m_isSuccess = false;
        self->dismissViewController(true);
    });
}
