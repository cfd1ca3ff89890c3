#pragma once

#include "screens/UIBaseViewController.h"
#include "ui/Button.h"

class PQLabel;
class WebView;
namespace ui {
class Button;
}

// The advertisement page: a web view on the advertisement's address under a 65-point top area
// with the back button, the title and a more menu (share the page, open it in the browser).
// Opened at launch instead of the sign-in stack (backLoginView YES), or pushed on the signed-in
// stack from the account screen. Opening it records the time in `lastDate`. Opened at launch,
// its back button asks for the sign-in stack through backToSignInRequested.
class AdWebViewController : public UIBaseViewController
{
    Q_OBJECT
public:
    explicit AdWebViewController(QObject *parent = nullptr);

    QString webUrl() const { return m_webUrl; }
    void setWebUrl(const QString &url) { m_webUrl = url; }
    QString ADTitle() const { return m_adTitle; }
    void setADTitle(const QString &title) { m_adTitle = title; }
    bool backLoginView() const { return m_backLoginView; }
    void setBackLoginView(bool back) { m_backLoginView = back; }

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The top area's buttons.
    void clickBackBtn();
    void clickMoreBtn();
    void clickSafari();
    void clickShare();

    ui::Button *backBtn() const { return m_backBtn; }
    ui::Button *moreBtn() const { return m_moreBtn; }
    WebView *webView111() const { return m_webView; }
    PQLabel *titleLabel() const { return m_titleLabel; }

    // Height of the web view under the 65-point top area.
    static int webViewHeight();

Q_SIGNALS:
    // Opened at launch, the back button was pressed: the sign-in stack is to replace the page.
    void backToSignInRequested();

protected:
    void viewDidLoad() override;
    void setBackButton() override;

private:
    QString m_webUrl;
    QString m_adTitle;
    bool m_backLoginView = false;
    ui::Button *m_backBtn = nullptr;
    ui::Button *m_moreBtn = nullptr;
    PQLabel *m_titleLabel = nullptr;
    WebView *m_webView = nullptr;
};
