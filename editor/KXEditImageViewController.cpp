/*
 * Runs the photo editor on a landscape layout drawn turned inside a portrait window, keeping a
 * working image and a begin image. A tool (paint, brightness, logo stamp) changes the working
 * image; "确定" commits it into the begin image, and cancel restores the working image from the
 * begin image. Turns animate the view's angle and size, then are baked into the image by
 * completeTurn, with m_rotateJiaoDu 90 meaning no pending turn. finish reports at most once and
 * dismisses the editor.
 */
#include "KXEditImageViewController.h"

#include "PhotoOperations.h"
#include "platform/AnalyticsClient.h"
#include "platform/UserDefaults.h"
#include "screens/Toast.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Images.h"
#include "ui/PhoneWindow.h"
#include "ui/Screen.h"
#include "ui/ViewTree.h"

using namespace PhotoOperations;

KXEditImageViewController::KXEditImageViewController(const QImage &image, QObject *parent)
    : UIBaseViewController(parent), m_beginImage(image), m_editImage(image)
{ }

KXEditImageViewController::~KXEditImageViewController() = default;

qreal KXEditImageViewController::longSide()
{
    // A 568-point screen height gives 568; any other height is treated as the 480-point screen.
    return ui::Screen::height() == 568 ? 568 : 480;
}

void KXEditImageViewController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    const qreal L = longSide();
    view()->setBackgroundColor(Qt::black);

    // The container: the portrait window itself, on which the landscape screen lies turned.
    m_bgView = new ui::View(QRectF(0, 0, 320, L), view());

    m_editImageview = new EditPhotoView(QRectF(0, 0, 320, L), m_bgView);
    connect(m_editImageview, &EditPhotoView::stampTapped, this, [this] {
        m_textFieldBgView->show();
        m_textFieldBgView->raise();
        m_logoTitleTextField->becomeFirstResponder();
    });

    m_drawView = new MyView(QRectF(0, 0, 320, L), m_bgView);
    m_drawView->hide();

    // Confirm bar along the landscape left edge, tool bar along the right edge.
    m_toolBarLeft = new EditImageToolBar(QRectF(0, 0, 320, EditImageToolBar::Thickness),
                                         EditImageToolBar::ConfirmStyle, m_bgView);
    m_toolBarLeft->ButtonPressed([this](ui::Button *b) { confirmBarPressed(b->tag()); });
    m_toolBarRight =
        new EditImageToolBar(QRectF(0, L - EditImageToolBar::Thickness, 320, EditImageToolBar::Thickness),
                             EditImageToolBar::ToolStyle, m_bgView);
    m_toolBarRight->ButtonPressed([this](ui::Button *b) { toolBarPressed(b->tag()); });
    // The bar buttons are turned 90 degrees, so they read upright in landscape.
    m_toolBarLeft->ButtonRotate(90);
    m_toolBarRight->ButtonRotate(90);

    // The slider: 200 points along the landscape width, its middle 50 points above the bottom.
    m_slider =
        new BrightnessSlider(QRectF(50 - BrightnessSlider::TrackThickness / 2,
                                    L / 2 - BrightnessSlider::Length / 2, 60, BrightnessSlider::Length),
                             m_bgView);
    m_slider->hide();
    connect(m_slider, &BrightnessSlider::valueChanged, this, &KXEditImageViewController::brightnessChanged);

    // The chooser in the landscape top-right corner: 5 points below the top, flush right.
    m_showLogoView = new LogoView(m_bgView);
    m_showLogoView->move(int(320 - 5 - LogoView::Height), int(L - m_showLogoView->length()));
    m_showLogoView->hide();
    m_showLogoView->LogoSelected([this](ui::View *tile) {
        // The keyboard closes first; the tile's tag minus TileTag gives the logo style, which
        // chooseLogo limits to 0..2.
        hideKeyBoard();
        chooseLogo(tile->tag() - LogoView::TileTag);
    });

    // The title bar, shown over the keyboard while the title is typed.
    m_textFieldBgView = new ui::View(QRectF(0, L, 320, 36), view());
    m_textFieldBgView->setBackgroundColor(Qt::white);
    m_textFieldBgView->hide();
    auto *fieldBorder = new ui::View(QRectF(5, 3, 310, 30), m_textFieldBgView);
    fieldBorder->setBorder(0.5, QColor(Qt::lightGray));
    fieldBorder->setCornerRadius(2);
    m_logoTitleTextField = new ui::TextField(QRectF(3, 1, 304, 28), fieldBorder);
    m_logoTitleTextField->setPlaceholderText(QStringLiteral("请输入公司名称"));
    m_logoTitleTextField->setReturnKeyType(ui::TextField::ReturnKey::Done);
    m_logoTitleTextField->setShouldReturn([this](ui::TextField *) {
        titleReturned();
        return true;
    });

    m_logoIndex = 0;
    m_isDraw = false;
    m_type = NoTool;
    // 90 means no turn pending; rotateQuarter and completeTurn count quarters from this value.
    m_rotateJiaoDu = 90;
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // The last confirmed company title is restored, so a new edit starts with it in the field and
    // on the stamp.
    if (defaults.contains(LogoTitleKey))
        m_logoTitle = defaults.stringForKey(LogoTitleKey);
    if (!m_logoTitle.isNull())
        m_logoTitleTextField->setText(m_logoTitle);
    // Must follow the setup above, as it reads m_rotateJiaoDu and writes to both photo views.
    showWorkingImage();
}

void KXEditImageViewController::viewWillAppear(bool animated)
{
    // Not the base screen's steps: the editor has no navigation bar.
    ui::ViewController::viewWillAppear(animated);
    if (ui::PhoneWindow *w = window()) {
        w->setStatusBarHidden(true);
        w->setStatusBarStyle(ui::PhoneWindow::StatusBarStyle::Default);
    }
}

void KXEditImageViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    if (ui::PhoneWindow *w = window()) {
        w->setStatusBarHidden(false);
        w->setStatusBarStyle(ui::PhoneWindow::StatusBarStyle::LightContent);
    }
}

void KXEditImageViewController::showWorkingImage()
{
    m_editImageview->setImage(m_editImage);
    m_editImageview->setAngle(m_rotateJiaoDu);
    m_editImageview->setShownSize(fittedSize(m_editImage.size(), longSide()));
    m_drawView->setPhotoTransform(m_editImageview->photoTransform());
}

void KXEditImageViewController::toolBarPressed(int tag)
{
    hideKeyBoard();
    // A tool works on the photo as it stands once turned: a turn still on its way ends first,
    // so that it is in the picture the tool starts from (and a cancel returns to).
    if (tag != EditImageToolBar::RotateTag && tag != EditImageToolBar::DeleteTag)
        finishTurnNow();
    switch (tag) {
    case EditImageToolBar::PaintTag:
        m_type = PaintTool;
        m_toolBarRight->setBarHidden(true);
        m_toolBarLeft->saveButtonTitle(QStringLiteral("确定"));
        // Toggles, so a second paint tap while drawing ends drawing and clears the strokes.
        setIsDraw(!m_isDraw);
        break;
    case EditImageToolBar::BrightnessTag:
        m_type = BrightnessTool;
        m_toolBarLeft->saveButtonTitle(QStringLiteral("确定"));
        m_slider->setValue(0);
        m_slider->show();
        m_slider->raise();
        m_toolBarRight->setBarHidden(true);
        break;
    case EditImageToolBar::RotateTag:
        AnalyticsClient::instance()->event(QStringLiteral("imageRotate"));
        rotateQuarter();
        break;
    case EditImageToolBar::AddLabelTag:
        m_type = LogoTool;
        m_toolBarLeft->saveButtonTitle(QStringLiteral("确定"));
        m_showLogoView->show();
        m_showLogoView->raise();
        m_editImageview->setStampVisible(true);
        m_toolBarRight->setBarHidden(true);
        // Each stamp session starts at the default corner, and a saved title is applied on top.
        placeStampAtDefault();
        if (!m_logoTitle.isEmpty())
            applyLogoTitle(m_logoTitle);
        break;
    case EditImageToolBar::DeleteTag:
        // Delete reports a null image with answer true, so the callback still runs and can tell a
        // delete from a save.
        finish(QImage(), true);
        break;
    default:
        break;
    }
}

void KXEditImageViewController::confirmBarPressed(int tag)
{
    hideKeyBoard();
    if (tag == EditImageToolBar::SaveTag) {
        if (m_type == NoTool) {
            // Saving with no tool open bakes any pending turn into the image; m_rotateJiaoDu - 90
            // is the turn left.
            m_editImage = buildImageByRotateArg(m_editImage, m_rotateJiaoDu - 90);
            finish(m_editImage, true);
            return;
        }
        if (m_type == PaintTool) {
            AnalyticsClient::instance()->event(QStringLiteral("imagePaint"));
            m_toolBarRight->setBarHidden(false);
            // false renders the painted strokes into the image without the stamp.
            renderIntoWorkingImage(false);
            setIsDraw(false);
        } else if (m_type == LogoTool) {
            AnalyticsClient::instance()->event(QStringLiteral("imageAddLogo"));
            m_toolBarRight->setBarHidden(false);
            m_showLogoView->hide();
            // true renders the stamp without strokes; an empty title clears the stored key so the
            // next session starts blank.
            renderIntoWorkingImage(true);
            UserDefaults &defaults = UserDefaults::standardUserDefaults();
            if (m_logoTitle.isEmpty())
                defaults.removeObjectForKey(LogoTitleKey);
            else
                defaults.setString(m_logoTitle, LogoTitleKey);
            defaults.synchronize();
            m_editImageview->setStampVisible(false);
            m_logoTitleTextField->setText(m_logoTitle);
        } else if (m_type == BrightnessTool) {
            AnalyticsClient::instance()->event(QStringLiteral("imageBrightness"));
            m_toolBarRight->setBarHidden(false);
            m_slider->hide();
        }
        m_type = NoTool;
        // The committed image becomes the base for the next tool, and for its cancel.
        m_beginImage = m_editImage;
    } else if (tag == EditImageToolBar::CancelTag) {
        if (m_type == NoTool) {
            // Cancel with no tool open leaves the editor with answer false, so the callback never
            // runs.
            finish(QImage(), false);
            return;
        }
        if (m_type == PaintTool) {
            setIsDraw(false);
        } else if (m_type == LogoTool) {
            m_showLogoView->hide();
            m_editImageview->setStampVisible(false);
        } else if (m_type == BrightnessTool) {
            m_slider->hide();
        }
        m_toolBarRight->setBarHidden(false);
        m_type = NoTool;
        // Drops whatever the tool changed since the last commit or turn.
        m_editImage = m_beginImage;
        m_editImageview->setImage(m_editImage);
    }
    m_toolBarLeft->saveButtonTitle(QStringLiteral("保存"));
}

void KXEditImageViewController::finish(const QImage &image, bool answer)
{
    // Only the first call counts, so a double tap cannot report twice or dismiss twice.
    if (m_finished)
        return;
    m_finished = true;
    if (answer && m_editFinishImageBlock)
        m_editFinishImageBlock(image);
    dismissViewController(true);
}

void KXEditImageViewController::setIsDraw(bool draw)
{
    m_isDraw = draw;
    if (!draw)
        m_drawView->clear();
    m_drawView->setVisible(draw);
    if (draw)
        m_drawView->raise();
    // The confirm bar stays above the drawing layer, so "确定" and cancel stay tappable while
    // drawing.
    m_toolBarLeft->raise();
    // The drawing layer tracks the photo's current transform, so strokes line up with what is
    // shown.
    m_drawView->setPhotoTransform(m_editImageview->photoTransform());
}

void KXEditImageViewController::renderIntoWorkingImage(bool withStamp)
{
    const LogoStamp stamp = m_editImageview->stamp();
    m_editImage =
        renderShown(m_editImage, m_editImageview->shownSize(), ScreenScale,
                    withStamp ? QList<QPolygonF>() : m_drawView->strokes(), withStamp ? &stamp : nullptr);
    m_editImageview->setImage(m_editImage);
}

void KXEditImageViewController::rotateQuarter()
{
    m_rotateJiaoDu += 90;
    // Pending quarters, e.g. 90 to 180 on the first tap gives 1, and a second tap mid-turn gives
    // 270 and 2.
    const int turns = int(std::lround((m_rotateJiaoDu - 90) / 90));
    // The turned photo's fit on the screen, in the unturned photo's own points.
    const QSizeF size = m_editImage.size();
    // An odd count swaps width and height before fitting and back after; e.g. a 400×300 photo is
    // fitted as 300×400, then stored as 400×300 points with the fit's scale.
    const QSizeF seen = fittedSize(turns % 2 ? size.transposed() : size, longSide());
    const QSizeF target = turns % 2 ? seen.transposed() : seen;
    // Starts from the view's current angle and size, so a tap during a running turn continues
    // smoothly from there.
    const qreal fromAngle = m_editImageview->angle();
    const QSizeF fromSize = m_editImageview->shownSize();
    const qreal toAngle = m_rotateJiaoDu;
    QPointer<KXEditImageViewController> self(this);
    ui::Animation::start(
        m_editImageview, TurnAnimation, 300, ui::Animation::EaseInOut,
        [self, fromAngle, fromSize, toAngle, target](qreal t) {
            if (!self)
                return;
            self->m_editImageview->setAngle(fromAngle + (toAngle - fromAngle) * t);
            self->m_editImageview->setShownSize(fromSize + (target - fromSize) * t);
        },
        [self](bool finished) {
            // A turn stopped by a later tap is finished by that tap's animation, one stopped by a
            // tool by finishTurnNow().
            if (!self || !finished)
                return;
            self->completeTurn();
        });
}

void KXEditImageViewController::completeTurn()
{
    const int quarters = int(std::lround((m_rotateJiaoDu - 90) / 90));
    // Nothing pending means no image change and no turned() signal.
    if (quarters == 0)
        return;
    // The image is turned for real, then the angle goes back to 90, so the shown turn and the
    // image never both count it.
    m_editImage = buildImageByRotateArg(m_editImage, 90.0 * quarters);
    // A tool's cancel afterwards keeps the turn.
    m_beginImage = m_editImage;
    m_rotateJiaoDu = 90;
    showWorkingImage();
    Q_EMIT turned();
}

void KXEditImageViewController::finishTurnNow()
{
    if (!ui::Animation::running(m_editImageview, TurnAnimation))
        return;
    // Stopped without its finished callback running, so completeTurn runs here only once.
    ui::Animation::stop(m_editImageview, TurnAnimation);
    completeTurn();
}

void KXEditImageViewController::brightnessChanged(qreal value)
{
    // Always from the begin image, so slider moves replace each other instead of adding up; the
    // slider starts at 0.
    m_editImage = brightness(m_beginImage, value);
    m_editImageview->setImage(m_editImage);
}

void KXEditImageViewController::placeStampAtDefault()
{
    const QSizeF art = ui::Images::pointSize(plainLogoName(m_logoIndex));
    const QSizeF shown = m_editImageview->shownSize();
    LogoStamp stamp;
    stamp.style = m_logoIndex;
    // Half the art's point size, in the bottom-right corner, 3 points up; e.g. shown 320×480 and
    // art 100×40 give (270, 457, 50, 20).
    stamp.frame = QRectF(shown.width() - art.width() / 2, shown.height() - art.height() / 2 - 3,
                         art.width() / 2, art.height() / 2);
    m_editImageview->setStamp(stamp);
}

void KXEditImageViewController::chooseLogo(int style)
{
    // Styles outside 0..2 are ignored and keep the current stamp.
    if (style < 0 || style > 2)
        return;
    m_logoIndex = style;
    placeStampAtDefault();
    if (!m_logoTitle.isEmpty())
        applyLogoTitle(m_logoTitle);
}

void KXEditImageViewController::applyLogoTitle(const QString &title)
{
    // An empty title goes back to the plain stamp at the default place.
    if (title.isEmpty()) {
        placeStampAtDefault();
        return;
    }
    // An overlong title is ignored here; titleReturned shows the toast for it.
    if (title.size() > MaxTitleLength)
        return;
    m_logoTitle = title;
    const QSizeF art = ui::Images::pointSize(titledLogoName(m_logoIndex));
    LogoStamp stamp = m_editImageview->stamp();
    const QRectF old = stamp.frame;
    // Keeps the old frame's bottom edge and puts the right edge 3 points left of the old one; e.g.
    // old (270, 457, 50, 20) and art 160×60 give (237, 447, 80, 30).
    stamp.frame = QRectF(old.x() + old.width() - 3 - art.width() / 2,
                         old.y() + old.height() - art.height() / 2, art.width() / 2, art.height() / 2);
    stamp.style = m_logoIndex;
    stamp.title = title;
    m_editImageview->setStamp(stamp);
}

void KXEditImageViewController::titleReturned()
{
    const QString text = m_logoTitleTextField->text();
    // Accepts up to MaxTitleLength characters, the same limit as applyLogoTitle.
    if (text.size() < MaxTitleLength + 1)
        applyLogoTitle(text);
    else
        Toast::makeToast(view(), QStringLiteral("标题不得多于6个汉字"));
    m_logoTitleTextField->resignFirstResponder();
}

void KXEditImageViewController::keyboardWillShow(const QRect &keyboardFrame)
{
    UIBaseViewController::keyboardWillShow(keyboardFrame);
    QRect to = m_textFieldBgView->geometry();
    // The bar is 36 points tall, so centering 18 above the keyboard's top sits it right on the
    // keyboard.
    to.moveCenter(QPoint(to.center().x(), keyboardFrame.top() - 18));
    m_textFieldBgView->show();
    m_textFieldBgView->raise();
    ui::Animation::moveTo(m_textFieldBgView, to, 250, ui::Animation::EaseOut);
}

void KXEditImageViewController::keyboardWillHide(const QRect &keyboardFrame)
{
    UIBaseViewController::keyboardWillHide(keyboardFrame);
    QRect to = m_textFieldBgView->geometry();
    // Moves the bar to the bottom edge of the longSide-high screen, then hides it after the move.
    to.moveTop(int(longSide()));
    QPointer<ui::View> bar = m_textFieldBgView;
    // The QPointer lets the end callback skip hiding when the bar is gone by then.
    ui::Animation::moveTo(m_textFieldBgView, to, 250, ui::Animation::EaseIn, [bar](bool) {
        if (bar)
            bar->hide();
    });
}
