#pragma once

#include "screens/UIBaseViewController.h"

#include "ui/ImageView.h"
#include "ui/View.h"

#include <QPointer>

class WebView;

// The dealership's micro shop ("我的微店"): its web page, whose address came with the sign-in
// data, with a one-time guide over the first loaded page and a more menu that shares the shop
// or opens it in the browser. Only a web (http or https) address is loaded.
class WeidianViewController : public UIBaseViewController
{
    Q_OBJECT
public:
    explicit WeidianViewController(QObject *parent = nullptr);

    QString webUrl() const { return m_webUrl; }
    void setWebUrl(const QString &url) { m_webUrl = url; }
    QString companyName() const { return m_companyName; }
    void setCompanyName(const QString &name) { m_companyName = name; }

    void onBack() override;
    void webViewDidFinishLoad();
    void didFailLoad();
    void dismissImage();
    void clickMoreBtn();
    // The screen's tap while the keyboard shows: hides the (never shown) more panel only.
    void hideMorePanel();
    void clickShare();
    void clickSafari();

    WebView *webView() const { return m_webView; }
    ui::View *firstBaseView() const { return m_firstBaseView; }
    ui::ImageView *firstImage() const { return m_firstImage; }
    ui::View *moreView() const { return m_moreView; }

Q_SIGNALS:
    // A load of the page ended.
    void pageLoaded(bool ok);

protected:
    void viewDidLoad() override;

private:
    QString m_webUrl;
    QString m_companyName;
    WebView *m_webView = nullptr;
    QPointer<ui::View> m_firstBaseView;
    QPointer<ui::ImageView> m_firstImage;
    ui::View *m_moreView = nullptr;
    LoadingWait m_pageWait; // the popup until the shop's page has loaded
};
