#pragma once

#include "screens/PQLabel.h"
#include "screens/UIBaseViewController.h"
#include "ui/TextView.h"
#include "ui/View.h"

#include <QPointer>

#include <functional>

// "编辑模板": edits the dealership's one description template and stores it on the dealer
// service with "完成". "完成" is active exactly while the box holds text, following every
// keystroke. A refused or failed save shows the message and keeps the text for another try;
// a stored one returns to the opener. Leaving by the back control discards the edits.
class TemplateController : public UIBaseViewController
{
    Q_OBJECT
public:
    using TextBlock = std::function<void(const QString &text)>;

    explicit TemplateController(QObject *parent = nullptr);

    // The template as the opener fetched it (possibly empty); set before the push.
    void setCurrentText(const QString &text) { m_currentText = text; }
    QString CurrentText() const { return m_currentText; }
    // The listing form's block that writes a text into the listing's description. Kept for the
    // form; this screen never changes the listing.
    void addTextToTextView(TextBlock block) { m_addTextBlock = std::move(block); }
    // Called once with the stored text after a successful save, before the screen leaves.
    void templateSaved(TextBlock block) { m_savedBlock = std::move(block); }

    ui::TextView *textView() const { return m_textView; }
    PQLabel *tishiLabel() const { return m_tishiLabel; }
    ui::Button *doneButton() const { return m_doneButton; }
    ui::View *textBox() const { return m_box; }

    void done();

protected:
    void viewDidLoad() override;

private:
    void updateState();

    QString m_currentText;
    TextBlock m_addTextBlock;
    TextBlock m_savedBlock;
    QPointer<ui::View> m_box;
    QPointer<ui::TextView> m_textView;
    QPointer<PQLabel> m_tishiLabel;
    QPointer<ui::Button> m_doneButton;
};
