#pragma once

#include "screens/UIBaseViewController.h"

namespace ui {
class Button;
}

// "分享Morvaline": the application's logo, a line on what it does, and a button that opens the
// sharing sheet (Sina Weibo, WeChat friends, WeChat moments, SMS) to recommend it.
class ShareQuenbarController : public UIBaseViewController
{
    Q_OBJECT
public:
    explicit ShareQuenbarController(QObject *parent = nullptr);

    void clickShare();
    ui::Button *shareButton() const { return m_shareButton; }

protected:
    void viewDidLoad() override;

private:
    ui::Button *m_shareButton = nullptr;
};
