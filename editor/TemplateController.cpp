/*
 * Edits a template's text. The text box shows a grey hint while it is empty, and "完成" is enabled
 * only for non-empty text. done saves the text through ContactOperations and shows a failure as a
 * toast; on success it hands the text to m_savedBlock and leaves the screen. m_currentText is read
 * only in viewDidLoad, so it has to be set before the view loads.
 */
#include "TemplateController.h"

#include "core/ContactOperations.h"
#include "screens/Color16.h"
#include "screens/PQLabel.h"
#include "screens/Toast.h"
#include "ui/Fonts.h"
#include "ui/NavigationBar.h"
#include "ui/TextView.h"
#include "ui/View.h"

TemplateController::TemplateController(QObject *parent) : UIBaseViewController(parent) { }

void TemplateController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("编辑模板"));
    m_doneButton = rightBarButtomItemWithTitle(QStringLiteral("完成"), [this]() { done(); });

    // The box ends well above the keyboard.
    const qreal usable = view()->height() - ui::NavigationBar::Height;
    // The box's height is the usable height less 270: a usable 500 gives a 230-point box.
    m_box = new ui::View(QRectF(15, 15, 290, usable - 270), view());
    m_box->setObjectName(QStringLiteral("TemplateBox"));
    m_box->setBackgroundColor(Qt::white);
    m_box->setBorder(1, colorWithInt(0xFFD9D9D9));
    m_box->setCornerRadius(4);

    m_textView = new ui::TextView(QRectF(5, 5, m_box->width() - 10, m_box->height() - 10), m_box);
    m_textView->setFont(ui::Fonts::system(14));
    m_tishiLabel = new PQLabel(QRectF(5, 10, m_box->width() - 10, 20), m_box);
    m_tishiLabel->setFont(ui::Fonts::system(14));
    m_tishiLabel->setTextColor(colorWithInt(0xFFB3B3B3));
    m_tishiLabel->setText(QStringLiteral("请输入模板内容"));
    // Touches go to the text box under the hint.
    m_tishiLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_textView->setText(m_currentText);
    // Each of the three signals runs updateState, so the hint also goes away when editing begins,
    // before any character is typed.
    connect(m_textView, &QPlainTextEdit::textChanged, this, [this]() { updateState(); });
    connect(m_textView, &ui::TextView::editingBegan, this, [this]() { updateState(); });
    connect(m_textView, &ui::TextView::editingEnded, this, [this]() { updateState(); });
    updateState();
}

void TemplateController::updateState()
{
    if (!m_textView)
        return;
    const bool empty = m_textView->text().isEmpty();
    if (m_doneButton)
        m_doneButton->setEnabled(!empty);
    // The hint shows only when the box is empty and not being edited.
    m_tishiLabel->setVisible(empty && !m_textView->isEditing());
}

void TemplateController::done()
{
    // This repeats the button's enabled rule for calls made some other way.
    if (!m_textView || m_textView->text().isEmpty())
        return;
    // The text is taken before the save, so the block gets exactly what was saved even if the box
    // changes meanwhile.
    const QString text = m_textView->text();
    const LoadingWait wait = showLoadingView(QStringLiteral("保存中"), true);
    QPointer<TemplateController> self(this);
    ContactOperations::savedestplWithDestpl(
        text,
        [self, text, wait](const Result<void> &result) {
            // If the screen is gone, the answer is dropped without a toast.
            if (!self)
                return;
            self->dismissLoadingView(wait);
            if (!result) {
                Toast::makeToast(self->view(), result.message());
                return;
            }
            if (self->m_savedBlock) {
                // The block is copied before it runs, so it stays alive even if the call replaces
                // m_savedBlock.
                const TextBlock block = self->m_savedBlock;
                block(text);
            }
            // The answer may come while another screen lies over this one: this one leaves.
            if (self)
                self->popSelf();
        },
        this);
}
