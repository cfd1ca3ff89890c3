/*
 * Runs the modal new-contact form: three always-editable ContactInfoCell rows titled by
 * ContactForm::titles(), with only cancel and done on the bar. doneButtonPressed collects the
 * fields and stops if ContactForm::check rejects them. Otherwise it sends a fresh AdressListBean
 * through ContactOperations::editLinkManWithDate. The reply picks one of three messages. On
 * success or an unknown result, the finish block reloads the list and the form dismisses itself;
 * on a plain failure the form stays open with the typing.
 */
#include "NewContactViewController.h"

#include "ContactForm.h"
#include "ContactInfoCell.h"

#include "screens/Toast.h"

#include "core/AdressListBean.h"
#include "core/ContactOperations.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/ViewTree.h"

#include <QPointer>

NewContactViewController::NewContactViewController(QObject *parent) : UIBaseViewController(parent) { }

void NewContactViewController::setBackButton()
{
    // The form leaves by "取消" only.
}

void NewContactViewController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("新建联系人"));
    leftBarButtomItemWithNormalName(QString(), QString(), QStringLiteral("取消"),
                                    [this] { cancelButtonPressed(); });
    rightBarButtomItemWithNormalName(QString(), QString(), QStringLiteral("完成"),
                                     [this] { doneButtonPressed(); });
    m_titleArray = ContactForm::titles();
    m_infoTableView = new ui::TableView(QRectF(view()->rect()), ui::TableView::Plain);
    m_infoTableView->setDelegate(this);
    m_infoTableView->setDataSource(this);
    m_infoTableView->setSeparatorStyle(ui::TableView::SeparatorNone);
    m_infoTableView->setScrollEnabled(false);
    m_infoTableView->setBackgroundColor(Qt::transparent);
    ui::addSubview(view(), m_infoTableView);
    m_infoTableView->reloadData();
}

int NewContactViewController::numberOfRows(ui::TableView *, int)
{
    return int(m_titleArray.size());
}

ContactInfoCell *NewContactViewController::cellAt(int row) const
{
    return m_infoTableView
               ? qobject_cast<ContactInfoCell *>(m_infoTableView->cellForRow(ui::IndexPath(0, row)))
               : nullptr;
}

ui::TableViewCell *NewContactViewController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    auto *cell = qobject_cast<ContactInfoCell *>(table->dequeueReusableCell(QStringLiteral("cellName")));
    if (!cell) {
        cell = new ContactInfoCell(ui::TableViewCell::Value1, QStringLiteral("cellName"));
        cell->setSelectionStyle(ui::TableViewCell::SelectionNone);
    }
    // The cell's constructor hides the field; on this form it is always shown.
    ui::setHidden(cell->textField(), false);
    cell->textLabel()->setText(m_titleArray.value(indexPath.row));
    // Row 1, the mobile number, takes the number pad.
    if (indexPath.row == 1)
        cell->textField()->setKeyboardType(ui::TextField::KeyboardType::NumberPad);
    if (indexPath.row == 0) {
        ui::TextField *field = cell->textField();
        // The QPointer skips the deferred call if the field is deleted before it runs.
        QPointer<ui::TextField> guard(field);
        // The keyboard goes to the name once the row is on screen.
        after(0, [guard] {
            if (guard)
                guard->becomeFirstResponder();
        });
    }
    return cell;
}

void NewContactViewController::cancelButtonPressed()
{
    // Dismisses the presented stack; nothing is sent and no finish block runs.
    dismissViewController(true);
}

void NewContactViewController::doneButtonPressed()
{
    QStringList typed;
    for (int row = 0; row < 3; ++row) {
        ContactInfoCell *cell = cellAt(row);
        // A row with no cell counts as an empty field, and check then judges it as empty.
        typed.append(cell ? cell->textField()->text() : QString());
    }
    const QString broken = ContactForm::check(typed.at(0), typed.at(1), typed.at(2));
    if (!broken.isNull()) {
        Toast::makeToast(view(), broken);
        return;
    }
    // A new record holding only the three typed values.
    AdressListBean contact;
    contact.setLinkmanName(typed.at(0));
    contact.setLinkmanMobile(typed.at(1));
    contact.setWebChatCode(typed.at(2));

    const LoadingWait wait = showLoadingView(QStringLiteral("正在保存..."), true);
    QPointer<NewContactViewController> self(this);
    ContactOperations::editLinkManWithDate(
        contact,
        [self, wait](const Result<void> &result) {
            // If the form was deleted before the reply, no toast is shown and the list is not
            // reloaded.
            if (!self)
                return;
            const bool succ = result.isSuccess();
            // The service may have stored the contact although its answer was lost: the form
            // says so and leaves, and the list loads what the service holds before the dealer
            // can add the contact a second time.
            const bool unknown = !succ && result.failure().is(FailureKind::ResultUnknown);
            // The service's own reason is not shown for a new contact.
            const QString message = succ      ? QStringLiteral("新建联系人成功")
                                    : unknown ? ContactForm::newContactResultUnknownText()
                                              : QStringLiteral("新建联系人失败");
            // The toast goes up before the loading view is dismissed and before any dismissal of
            // the form.
            Toast::makeToast(self->view(), message);
            self->dismissLoadingView(wait);
            Q_EMIT self->saveFinished(succ, message);
            if (succ || unknown) {
                if (self->m_addContactFinishBlock)
                    self->m_addContactFinishBlock();
                // The finish block runs first, so the list's reload has already started when the
                // form leaves.
                self->dismissViewController(true);
            }
        },
        this);
}
