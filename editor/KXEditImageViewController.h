#pragma once

#include "BrightnessSlider.h"
#include "EditImageToolBar.h"
#include "EditPhotoView.h"
#include "LogoView.h"
#include "MyView.h"
#include "core/DefaultsKeys.h"
#include "screens/UIBaseViewController.h"
#include "ui/TextField.h"

#include <QImage>
#include <QPointer>

#include <functional>

// The photo editor: one photo, edited on a landscape screen with five tools: paint (white
// freehand strokes), brightness, a quarter turn clockwise, a company-name logo stamp, and delete.
// A tool is entered from the tool bar and left by "确定" (kept) or "取消" (dropped); a turn is kept
// at once. The editor answers once through its callback: the edited photo on "保存", a null image
// when the dealer deletes the photo; "取消" answers nothing. It reads and writes no file; the only
// thing it remembers is the logo title (user-defaults key "logoTitleKey").
//
//     auto *editor = new KXEditImageViewController(photo);
//     editor->editFinishImage([](const QImage &edited) { ... }); // null: delete the photo
//     presenter->presentViewController(editor, true);
//
// The window stays portrait: the editor's container fills it and its controls and the photo are
// drawn a quarter turn clockwise, so that all of it reads with the phone held sideways.
class KXEditImageViewController : public UIBaseViewController
{
    Q_OBJECT
public:
    using EditFinishImageBlock = std::function<void(const QImage &image)>;
    enum Type { NoTool = 0, PaintTool = 1, LogoTool = 2, BrightnessTool = 3 };
    static inline const QString &LogoTitleKey = DefaultsKeys::LogoTitle;
    static constexpr qreal ScreenScale = 2;
    static constexpr int MaxTitleLength = 6;

    explicit KXEditImageViewController(const QImage &image, QObject *parent = nullptr);
    ~KXEditImageViewController() override;

    void editFinishImage(EditFinishImageBlock block) { m_editFinishImageBlock = std::move(block); }

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The taps of the two bars, by tag.
    void toolBarPressed(int tag);
    void confirmBarPressed(int tag);
    // The title from the title field's return key, a tile or the opening logo tool.
    void applyLogoTitle(const QString &title);
    void chooseLogo(int style);
    void setIsDraw(bool draw);
    bool IsDraw() const { return m_isDraw; }

    const QImage &beginImage() const { return m_beginImage; }
    const QImage &editImage() const { return m_editImage; }
    int type() const { return m_type; }
    qreal rotateJiaoDu() const { return m_rotateJiaoDu; }
    int logoIndex() const { return m_logoIndex; }
    QString logoTitle() const { return m_logoTitle; }
    EditPhotoView *editImageview() const { return m_editImageview; }
    EditImageToolBar *toolBarRight() const { return m_toolBarRight; }
    EditImageToolBar *toolBarLeft() const { return m_toolBarLeft; }
    BrightnessSlider *sliderBrightness() const { return m_slider; }
    MyView *drawView() const { return m_drawView; }
    LogoView *showLogoView() const { return m_showLogoView; }
    ui::View *textFieldBgView() const { return m_textFieldBgView; }
    ui::TextField *logoTitleTextField() const { return m_logoTitleTextField; }
    // The long side of the landscape screen: 568, or 480 on the small screen.
    static qreal longSide();

Q_SIGNALS:
    // A quarter turn finished and the turned photo is the working one.
    void turned();

protected:
    void viewDidLoad() override;
    void setBackButton() override { }
    void keyboardWillShow(const QRect &keyboardFrame) override;
    void keyboardWillHide(const QRect &keyboardFrame) override;

private:
    void showWorkingImage();
    void rotateQuarter();
    // The photo takes the quarter turns tapped so far: the working and committed images turn.
    void completeTurn();
    // Ends a turn still animating at once, with the same result as when it ends by itself.
    void finishTurnNow();
    void renderIntoWorkingImage(bool withStamp);
    void placeStampAtDefault();
    void brightnessChanged(qreal value);
    void titleReturned();
    void finish(const QImage &image, bool answer);

    static inline const QByteArray TurnAnimation = QByteArrayLiteral("turn");

    EditFinishImageBlock m_editFinishImageBlock;
    QImage m_beginImage;
    QImage m_editImage;
    QPointer<ui::View> m_bgView;
    QPointer<EditPhotoView> m_editImageview;
    QPointer<EditImageToolBar> m_toolBarRight;
    QPointer<EditImageToolBar> m_toolBarLeft;
    QPointer<BrightnessSlider> m_slider;
    QPointer<MyView> m_drawView;
    qreal m_rotateJiaoDu = 90;
    int m_type = NoTool;
    QPointer<LogoView> m_showLogoView;
    int m_logoIndex = 0;
    QPointer<ui::View> m_textFieldBgView;
    QPointer<ui::TextField> m_logoTitleTextField;
    QString m_logoTitle;
    bool m_isDraw = false;
    bool m_finished = false;
};
