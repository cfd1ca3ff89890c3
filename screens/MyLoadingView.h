#pragma once

#include "ui/View.h"

#include <QPointer>

namespace ui {
class ActivityIndicator;
class ImageView;
class Label;
} // namespace ui

// The loading popup: a 120 × 120 dark square with a spinner and a one-line text in the middle of
// the application's window, optionally over a clear full-window mask that swallows every touch.
// Each base screen owns one.
class MyLoadingView : public ui::View
{
    Q_OBJECT
public:
    static constexpr int DismissMs = 350;

    explicit MyLoadingView(const QString &title, QWidget *parent = nullptr);
    // The variant with "正在加载..." on any number of lines.
    MyLoadingView();
    ~MyLoadingView() override;

    void setLoadingText(const QString &text);
    QString getLoadingText() const;

    // Shows the popup over the window of the view (the application's window when it has none);
    // with forceWait, over the touch mask, else without it.
    void showInView(QWidget *view, bool forceWait = false);
    void dismissPopupViewAnimated(bool animated);
    void dismissLoadingView() { dismissPopupViewAnimated(true); }
    void dismissLoadingViewAnimated(bool animated) { dismissPopupViewAnimated(animated); }
    void setmaskAlpha(qreal alpha);
    void setHideActivityIndicatorViewOrNot(bool hide, bool isSuccess);

    bool isShown() const;
    QWidget *mask() const { return m_mask; }
    ui::Label *loadingLabel() const { return m_label; }
    ui::ActivityIndicator *activityView() const { return m_spinner; }
    ui::ImageView *failedImageView() const { return m_failed; }
    ui::ImageView *successImageView() const { return m_success; }

private:
    void build(const QString &title, int lines);
    void removeNow();

    QPointer<QWidget> m_mask;
    ui::Label *m_label = nullptr;
    ui::ActivityIndicator *m_spinner = nullptr;
    ui::ImageView *m_failed = nullptr;
    ui::ImageView *m_success = nullptr;
    bool m_tall = false;
};
