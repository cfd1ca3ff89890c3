/*
 * Shows one contact in three rows: the labels come from ContactForm::titles() and fieldOf picks
 * the values from the shared record. cellForRow shows either the value label or the text field,
 * depending on m_isEditing. editContactInfo and cancelButtonPressed therefore only swap the bar
 * buttons, flip that flag and reload. doneButtonPressed reads the fields, checks them and sends an
 * edited copy through ContactOperations. On success it copies the values into the shared record,
 * runs the finish block and leaves; on failure it reports and stays.
 */
#include "ContactInfoViewController.h"

#include "ContactForm.h"
#include "ContactInfoCell.h"

#include "screens/ResourceId.h"
#include "screens/Toast.h"

#include "core/ContactOperations.h"
#include "core/EntityHelper.h"
#include "ui/Fonts.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/ViewTree.h"

#include <QPointer>

namespace {
// Rows 0, 1 and 2 map to name, mobile and WeChat code; any other row gives a null string, which
// shows as an empty value.
QString fieldOf(const AdressListBean &contact, int row)
{
    switch (row) {
    case 0:
        return contact.LinkmanName();
    case 1:
        return contact.LinkmanMobile();
    case 2:
        return contact.WebChatCode();
    default:
        return QString();
    }
}
} // namespace

ContactInfoViewController::ContactInfoViewController(const AdressListBeanPtr &contactInfo, QObject *parent)
    : UIBaseViewController(parent), m_contactInfo(contactInfo)
{
    // A null record is replaced by an empty one, so every later m_contactInfo dereference has an
    // object; saving then edits a record that no caller holds.
    if (!m_contactInfo)
        m_contactInfo = AdressListBeanPtr(new AdressListBean);
}

void ContactInfoViewController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    setTitle(m_contactInfo->LinkmanName());
    rightBarButtomItemWithTitle(QStringLiteral("编辑"), [this] { editContactInfo(); });
    m_titleArray = ContactForm::titles();
    m_isEditing = false;
    m_infoTableView = new ui::TableView(QRectF(view()->rect()), ui::TableView::Plain);
    m_infoTableView->setDelegate(this);
    m_infoTableView->setDataSource(this);
    m_infoTableView->setSeparatorStyle(ui::TableView::SeparatorNone);
    m_infoTableView->setScrollEnabled(false);
    m_infoTableView->setBackgroundColor(Qt::transparent);
    ui::addSubview(view(), m_infoTableView);
    m_infoTableView->reloadData();
}

int ContactInfoViewController::numberOfRows(ui::TableView *, int)
{
    return int(m_titleArray.size());
}

ContactInfoCell *ContactInfoViewController::cellAt(int row) const
{
    // Null before viewDidLoad builds the table, and null when the table has no ContactInfoCell for
    // that row.
    return m_infoTableView
               ? qobject_cast<ContactInfoCell *>(m_infoTableView->cellForRow(ui::IndexPath(0, row)))
               : nullptr;
}

ui::TableViewCell *ContactInfoViewController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    auto *cell = qobject_cast<ContactInfoCell *>(table->dequeueReusableCell(QStringLiteral("cellName")));
    if (!cell) {
        // A new cell is made only when none can be reused; reused cells keep their selection
        // style.
        cell = new ContactInfoCell(ui::TableViewCell::Value1, QStringLiteral("cellName"));
        cell->setSelectionStyle(ui::TableViewCell::SelectionNone);
    }
    const QString value = fieldOf(*m_contactInfo, indexPath.row);
    // The 17-point font replaces the 14-point one set in the cell's constructor and is reapplied
    // on every reuse.
    const QFont font = ui::Fonts::system(17);
    cell->textLabel()->setFont(font);
    cell->detailTextLabel()->setFont(font);
    cell->textField()->setFont(font);
    cell->textLabel()->setText(m_titleArray.value(indexPath.row));
    // "无" stands for a missing value on screen only: the field stays empty, so saving an
    // unchanged contact never stores the placeholder.
    cell->detailTextLabel()->setText(IsEmptyValue(value) ? ContactForm::emptyPlaceholder() : value);
    cell->textField()->setText(IsEmptyValue(value) ? QString() : value);
    cell->textField()->setPlaceholderText(ContactForm::emptyPlaceholder());
    // Row 1, the mobile number, gets the number pad; every other row gets the default keyboard.
    cell->textField()->setKeyboardType(indexPath.row == 1 ? ui::TextField::KeyboardType::NumberPad
                                                          : ui::TextField::KeyboardType::Default);
    // Each row shows exactly one of label and field, so reloading after m_isEditing flips switches
    // the whole form at once.
    ui::setHidden(cell->detailTextLabel(), m_isEditing);
    ui::setHidden(cell->textField(), !m_isEditing);
    return cell;
}

void ContactInfoViewController::editContactInfo()
{
    // If QuanXianLeiXing refuses ResourceId::ManageContacts, the bar and the rows stay as they
    // are.
    if (!QuanXianLeiXing(ResourceId::ManageContacts, false))
        return;
    leftBarButtomItemWithNormalName(QString(), QString(), QStringLiteral("取消"),
                                    [this] { cancelButtonPressed(); });
    rightBarButtomItemWithNormalName(QString(), QString(), QStringLiteral("完成"),
                                     [this] { doneButtonPressed(); });
    m_isEditing = true;
    // The reload fills each field from the stored record, so editing starts from the saved values.
    m_infoTableView->reloadData();
}

void ContactInfoViewController::cancelButtonPressed()
{
    leftBarButtomItemWithNormalName(QStringLiteral("mfanhui"), QString(), QStringLiteral("返回"),
                                    [this] { back(); });
    rightBarButtomItemWithTitle(QStringLiteral("编辑"), [this] { editContactInfo(); });
    m_isEditing = false;
    // Whatever was typed is dropped: the next edit's reload sets each field from the record again.
    m_infoTableView->reloadData();
}

void ContactInfoViewController::back()
{
    if (ui::NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void ContactInfoViewController::doneButtonPressed()
{
    QStringList typed;
    // Reads the rows in order. A row with no cell contributes its stored value, so that value is
    // sent unchanged.
    for (int row = 0; row < 3; ++row) {
        ContactInfoCell *cell = cellAt(row);
        typed.append(cell ? cell->textField()->text() : fieldOf(*m_contactInfo, row));
    }
    // check gets name, mobile and WeChat code. A non-null result is the message to show, and
    // nothing is sent.
    const QString broken = ContactForm::check(typed.at(0), typed.at(1), typed.at(2));
    if (!broken.isNull()) {
        Toast::makeToast(view(), broken);
        return;
    }
    // The change goes out on a copy; the shared record takes it only once the service has.
    AdressListBeanPtr edited = m_contactInfo->copy().staticCast<AdressListBean>();
    edited->setLinkmanName(typed.at(0));
    edited->setLinkmanMobile(typed.at(1));
    edited->setWebChatCode(typed.at(2));

    const LoadingWait wait = showLoadingView(QStringLiteral("正在保存..."), true);
    // The reply may arrive after the screen is deleted; the QPointer turns such a reply into a
    // no-op.
    QPointer<ContactInfoViewController> self(this);
    ContactOperations::editLinkManWithDate(
        *edited,
        [self, edited, wait](const Result<void> &result) {
            if (!self)
                return;
            const QString message = result.message();
            if (result) {
                // The values are copied field by field into the shared record, so every holder of
                // that pointer, the list included, sees the saved values.
                self->m_contactInfo->setLinkmanName(edited->LinkmanName());
                self->m_contactInfo->setLinkmanMobile(edited->LinkmanMobile());
                self->m_contactInfo->setWebChatCode(edited->WebChatCode());
                if (self->m_editContactFinishBlock)
                    self->m_editContactFinishBlock();
                Toast::makeToast(self->view(), message);
                self->dismissLoadingView(wait);
                Q_EMIT self->saveFinished(true, message);
                // The answer may come while another screen lies over this one: this one leaves.
                self->popSelf();
                ContactForm::forgetRemembered(edited->DVLId());
                return;
            }
            // The service may have stored the change although its answer was lost: the list
            // loads what the service holds, and the screen keeps the typing, which may be saved
            // again (the same change twice stores the same values).
            const bool unknown = result.failure().is(FailureKind::ResultUnknown);
            if (unknown && self->m_editContactFinishBlock)
                self->m_editContactFinishBlock();
            // For a known failure the service's own message is shown, and the screen stays in
            // editing with the typed values.
            const QString shown = unknown ? ContactForm::changeResultUnknownText() : message;
            Toast::makeToast(self->view(), shown);
            self->dismissLoadingView(wait);
            Q_EMIT self->saveFinished(false, shown);
        },
        this);
}
