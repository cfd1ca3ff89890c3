#pragma once

#include "ui/Button.h"
#include "ui/ImageView.h"

#include <QPointer>

class PQLabel;
namespace ui {
class ImageView;
}

// The square button of the home screen (tool bar entries, state tiles, lead buttons): a count
// in the upper part, an icon in the same place, a title near the bottom, and a red new-item dot
// at the top right corner (hidden until shown). The dot pokes out of the button's corner, so it
// lives in the button's superview, above the button.
class HomePageButton : public ui::Button
{
    Q_OBJECT
public:
    // A new button with that frame and its subviews; the type does not change it (callers pass 5).
    static HomePageButton *homePageButtonWithType(int type, const QRectF &frame);

    explicit HomePageButton(const QRectF &frame, QWidget *parent = nullptr);
    ~HomePageButton() override;

    void setTitle(const QString &title);
    void setTitleColor(const QColor &color);
    void setFont(const QFont &font);
    // The count text.
    void setData(const QString &text);
    // The icon at its own size, centred where the icon view's centre was.
    void setImage(const QString &name);

    PQLabel *Label_Amount() const { return m_amount; }
    ui::ImageView *ImageView_Title() const { return m_icon; }
    PQLabel *Label_Title() const { return m_title; }
    ui::ImageView *remindPoint() const { return m_remindPoint; }
    void setRemindPointHidden(bool hidden);
    bool isRemindPointShown() const;

protected:
    bool event(QEvent *event) override;

private:
    void initSubViews();
    void placeRemindPoint();

    PQLabel *m_amount = nullptr;
    ui::ImageView *m_icon = nullptr;
    PQLabel *m_title = nullptr;
    QPointer<ui::ImageView> m_remindPoint;
    bool m_remindHidden = true;
};
