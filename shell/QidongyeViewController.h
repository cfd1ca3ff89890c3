#pragma once

#include "screens/UIBaseViewController.h"

#include <QPointer>

namespace ui {
class Button;
class ScrollView;
} // namespace ui

// The first-launch guide: four full-screen pictures side by side in a paging scroll view; a tap
// anywhere on the fourth page ends the guide (guideFinished), which the application answers by
// showing the sign-in stack (AppDelegate::showGuide makes the guide the window's root wired so).
// Showing it stores "1" under the user default "firstLogin". No start-up path opens it.
class QidongyeViewController : public UIBaseViewController
{
    Q_OBJECT
public:
    static constexpr int PageCount = 4;

    explicit QidongyeViewController(QObject *parent = nullptr);

    // 568 on the tall screen (640 x 1136 pixels), 480 on any other.
    static int pageHeight();
    // The picture of a page (1..4) for a page height.
    static QString pageImageName(int page, int height);

    // Ends the guide.
    void qiehuan();

    ui::ScrollView *scrollview() const { return m_scrollview; }
    ui::Button *enterButton() const { return m_enterButton; }

Q_SIGNALS:
    void guideFinished();

protected:
    void viewDidLoad() override;
    void setBackButton() override;

private:
    QPointer<ui::ScrollView> m_scrollview;
    QPointer<ui::Button> m_enterButton;
};
