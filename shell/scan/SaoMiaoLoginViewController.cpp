#include "SaoMiaoLoginViewController.h"

#include "core/AccountOperations.h"
#include "platform/AnalyticsClient.h"
#include "platform/UrlOpener.h"
#include "screens/Toast.h"
#include "screens/WebPage.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ViewTree.h"
#include "ui/WebView.h"

#include <QEvent>
#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcScan, "morvaline.scan")

namespace {
constexpr int ContentTag = 10001;
constexpr int PictureTag = 1001;
constexpr int StateTag = 1002;
constexpr int ButtonTag = 1003;

// The panel's frames, in the view under the bar: a 200 x 110 picture 108 below the top, the
// 20-high state line 35 below it inside the standard 20 margins, the 40-high button 40 in from
// each side, 90 below the state line unless that leaves less than 55 under it.
constexpr int PictureTop = 108;
constexpr int PictureWidth = 200;
constexpr int PictureHeight = 110;
constexpr int LineGap = 35;
constexpr int LineHeight = 20;
constexpr int Margin = 20;
constexpr int ButtonInset = 40;
constexpr int ButtonHeight = 40;
constexpr int ButtonGap = 90;
constexpr int BottomSpace = 55;
} // namespace

SaoMiaoLoginViewController::SaoMiaoLoginViewController(QObject *parent) : UIBaseViewController(parent) { }

SaoMiaoLoginViewController::~SaoMiaoLoginViewController()
{
    cancelReturn();
}

void SaoMiaoLoginViewController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("Morvaline"));
    leftBarButtomItemWithNormalName(QStringLiteral("mfanhui"), QString(), QStringLiteral("返回"),
                                    [this] { back(); });
    initData();
    initializeView();
    layoutContent();
    view()->installEventFilter(this);
}

bool SaoMiaoLoginViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the view also sends events while it is being destroyed, when it is no
    // longer a view to look at.
    if (event->type() == QEvent::Resize && isViewLoaded() && watched == view())
        layoutContent();
    return UIBaseViewController::eventFilter(watched, event);
}

void SaoMiaoLoginViewController::layoutContent()
{
    const int width = view()->width();
    if (m_showWebView)
        m_showWebView->setGeometry(view()->rect());
    if (m_showTextLabel) {
        const QSizeF fits = m_showTextLabel->sizeThatFits(QSizeF(width, 100000));
        m_showTextLabel->setGeometry(0, 0, width, int(std::ceil(fits.height())));
    }
    if (m_pcImageView) {
        m_pcImageView->setGeometry((width - PictureWidth) / 2, PictureTop, PictureWidth, PictureHeight);
        const int lineTop = PictureTop + PictureHeight + LineGap;
        m_stateLabel->setGeometry(Margin, lineTop, width - 2 * Margin, LineHeight);
        const int buttonTop =
            std::min(lineTop + LineHeight + ButtonGap, view()->height() - BottomSpace - ButtonHeight);
        m_loginButton->setGeometry(ButtonInset, buttonTop, width - 2 * ButtonInset, ButtonHeight);
    }
}

void SaoMiaoLoginViewController::initData()
{
    m_scanned = ScannedText::classify(m_webUrl);
    // Never the text itself: a sign-in code carries the web desk's waiting client id.
    qCInfo(lcScan).noquote() << QStringLiteral("扫描结果: 类型 %1, %2 个字符")
                                    .arg(int(m_scanned.kind()))
                                    .arg(m_scanned.text().size());
}

void SaoMiaoLoginViewController::initializeView()
{
    switch (m_scanned.kind()) {
    case ScannedText::WebDeskSignIn:
        createLoginView();
        break;
    case ScannedText::PlainText:
        createShowTextView();
        break;
    case ScannedText::WebAddress:
        createShowWebView();
        break;
    case ScannedText::Empty:
        break;
    }
}

void SaoMiaoLoginViewController::createShowTextView()
{
    m_showTextLabel = new ui::Label(view());
    ui::setTag(m_showTextLabel, ContentTag);
    m_showTextLabel->setFont(ui::Fonts::system(12));
    m_showTextLabel->setTextColor(Qt::black);
    m_showTextLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_showTextLabel->setNumberOfLines(0);
    // As wide as the screen, as high as the text needs (layoutContent).
    m_showTextLabel->setText(m_scanned.text());
}

void SaoMiaoLoginViewController::createShowWebView()
{
    m_showWebView = WebView::create(view());
    ui::setTag(m_showWebView, ContentTag);
    // A page opened from a scan goes on to web pages only.
    m_showWebView->setNavigationPolicy([](const QUrl &url) { return UrlOpener::isWebAddress(url); });
    // The screen (and what it shares) takes the title of a page that loaded only: a failed load
    // shows the engine's error page, titled after the host.
    connect(m_showWebView, &WebView::loadStarted, this, [this] { m_pageLoaded = false; });
    connect(m_showWebView, &WebView::loadFinished, this, [this](bool ok) {
        m_pageLoaded = ok;
        if (ok) {
            dismissLoadingView(m_pageWait);
            applyPageTitle();
        } else {
            didFailLoad();
        }
    });
    connect(m_showWebView, &WebView::titleChanged, this, [this](const QString &title) {
        m_pageTitle = title;
        if (m_pageLoaded)
            applyPageTitle();
    });
    if (m_scanned.isAdWeb())
        rightBarButtomItemWithTitle(QStringLiteral("更多"), [this] { clickMoreBtn(); });
    m_pageWait = showLoadingView(QStringLiteral("请稍候"), false);
    // An address the view refuses (user-info in it, no host, a host it cannot read) never
    // finishes a load: such a scan fails at once instead.
    if (!WebPage::load(m_showWebView, QUrl(m_scanned.text())))
        after(0, [this] { didFailLoad(); });
}

void SaoMiaoLoginViewController::applyPageTitle()
{
    m_shareTitle = m_pageTitle;
    if (!m_pageTitle.isEmpty())
        setTitle(m_pageTitle);
}

void SaoMiaoLoginViewController::didFailLoad()
{
    dismissLoadingView(m_pageWait);
    Toast::makeToast(view(), QStringLiteral("加载失败"));
}

void SaoMiaoLoginViewController::createLoginView()
{
    view()->setBackgroundColor(Qt::white);
    m_pcImageView = new ui::ImageView(view());
    m_pcImageView->setImageNamed(QStringLiteral("pc_dealer"));
    ui::setTag(m_pcImageView, PictureTag);

    m_stateLabel = new ui::Label(view());
    m_stateLabel->setFont(ui::Fonts::system(18));
    m_stateLabel->setTextColor(Qt::black);
    m_stateLabel->setTextAlignment(Qt::AlignCenter);
    m_stateLabel->setNumberOfLines(1);
    m_stateLabel->setText(preparingText());
    ui::setTag(m_stateLabel, StateTag);

    m_loginButton = new ui::Button(view());
    m_loginButton->setTitleFont(ui::Fonts::system(15));
    m_loginButton->setTitleColor(Qt::white);
    m_loginButton->setTitle(readyTitle());
    m_loginButton->setBackgroundImage(QStringLiteral("pc_loginbg"), ui::Button::Normal,
                                      QMarginsF(20, 0, 20, 0));
    m_loginButton->setTag(ButtonTag);
    connect(m_loginButton, &ui::Button::clicked, this, &SaoMiaoLoginViewController::loginClick);
}

void SaoMiaoLoginViewController::loginClick()
{
    if (!m_loginButton)
        return;
    const QString title = m_loginButton->title();
    if (title == readyTitle() || title == failedTitle()) {
        if (m_requesting)
            return;
        AnalyticsClient::instance()->event(QStringLiteral("saomaLogin"));
        initLoginHttpRequest();
    } else if (title == authorisedTitle()) {
        back();
    }
}

void SaoMiaoLoginViewController::initLoginHttpRequest()
{
    m_requesting = true;
    m_signInWait = showLoadingView(QStringLiteral("请稍候"), true);
    AccountOperations::codeLogin(
        m_scanned.clientId(), m_scanned.loginUrl(),
        [this](const Result<void> &result) {
            m_requesting = false;
            dismissLoadingView(m_signInWait);
            const bool succ = result.isSuccess();
            // The button says that the sign-in failed. The toast has no title: it shows the
            // failure as the request gave it, where a service's message that tells of success
            // stands below "授权失败".
            const QString message = result.message();
            if (succ) {
                succesLogin();
            } else {
                Toast::makeToast(view(), message);
                failedLogin();
            }
            Q_EMIT webDeskSignInFinished(succ, message);
        },
        this);
}

void SaoMiaoLoginViewController::succesLogin()
{
    m_loginButton->setBackgroundImage(QStringLiteral("pc_loginok"), ui::Button::Normal,
                                      QMarginsF(40, 0, 20, 0));
    m_loginButton->setTitle(authorisedTitle());
    m_stateLabel->setText(authorisedText());
    cancelReturn();
    m_returnTimer = ui::Scheduler::instance().after(ReturnAfterSuccessMs, this, [this] {
        m_returnTimer = 0;
        back();
    });
}

void SaoMiaoLoginViewController::failedLogin()
{
    m_loginButton->setTitle(failedTitle());
    m_stateLabel->setText(preparingText());
}

void SaoMiaoLoginViewController::cancelReturn()
{
    if (m_returnTimer)
        ui::Scheduler::instance().cancel(m_returnTimer);
    m_returnTimer = 0;
}

void SaoMiaoLoginViewController::viewWillDisappear(bool animated)
{
    UIBaseViewController::viewWillDisappear(animated);
    // Once the dealer has left, the return after a sign-in has nothing left to do.
    cancelReturn();
}

void SaoMiaoLoginViewController::back()
{
    cancelReturn();
    dismissLoadingView(m_pageWait);
    dismissLoadingView(m_signInWait);
    if (ui::NavigationController *nav = navigationController())
        nav->popToRootViewController(true);
}

void SaoMiaoLoginViewController::clickMoreBtn()
{
    WebPage::showMoreSheet(
        view(), this, [this] { clickShare(); }, [this] { clickSafari(); });
}

void SaoMiaoLoginViewController::clickShare()
{
    const QString address = m_scanned.text();
    const QString name = title();
    WebPage::Shared page;
    page.address = address;
    page.sinaText = QStringLiteral("来自%1的分享  %2").arg(name, address);
    page.smsText = QStringLiteral("来自%1的分享,详情见地址:%2").arg(name, address);
    page.sheetText = QStringLiteral("来自%1的分享").arg(name);
    WebPage::share(this, page);
}

void SaoMiaoLoginViewController::clickSafari()
{
    UrlOpener::openWeb(m_scanned.text());
}
