/*
 * Lists the dealership's contacts by name in a table that stays hidden until a load succeeds.
 * loadContacts calls ContactOperations::linkmanList, replaces m_contactsArray only on success, and
 * emits contactsLoaded either way. A tapped row pushes a ContactInfoViewController on the same
 * shared record. The add button presents NewContactViewController in its own navigation stack.
 * Both child screens get a finish block that reloads the list through a QPointer, so a reply after
 * this screen is gone does nothing.
 */
#include "ContactsViewController.h"

#include "ContactInfoViewController.h"
#include "NewContactViewController.h"

#include "screens/ResourceId.h"
#include "screens/Toast.h"

#include "core/ContactOperations.h"
#include "ui/Fonts.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"
#include "ui/ViewTree.h"

ContactsViewController::ContactsViewController(QObject *parent) : UIBaseViewController(parent) { }

void ContactsViewController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("联系人"));
    rightBarButtomItemWithNormalName(QStringLiteral("Ctianjia"), QString(), QString(),
                                     [this] { addNewContact(); });

    const QRect bounds = view()->rect();
    // The table is 66 points shorter than the view, leaving that strip at the bottom uncovered.
    m_infoTableView = new ui::TableView(QRectF(bounds.x(), bounds.y(), bounds.width(), bounds.height() - 66),
                                        ui::TableView::Plain);
    m_infoTableView->setDelegate(this);
    m_infoTableView->setDataSource(this);
    m_infoTableView->setSeparatorStyle(ui::TableView::SeparatorNone);
    m_infoTableView->setBackgroundColor(Qt::transparent);
    ui::addSubview(view(), m_infoTableView);
    // The table stays hidden until a load succeeds; after a failed first load only the toast
    // appears.
    ui::setHidden(m_infoTableView, true);
    loadContacts();
}

void ContactsViewController::loadContacts()
{
    const LoadingWait wait = showLoadingView(QStringLiteral("获取联系人..."), true);
    ContactOperations::linkmanList(
        [this, wait](const Result<QList<AdressListBeanPtr>> &result) {
            // On failure the previous array and rows are kept.
            if (result) {
                m_contactsArray = result.value();
                ui::setHidden(m_infoTableView, false);
                m_infoTableView->reloadData();
            } else {
                Toast::makeToast(view(), result.message());
            }
            dismissLoadingView(wait);
            // Emitted after the loading view is dismissed, whether or not the load succeeded.
            Q_EMIT contactsLoaded(result.isSuccess());
        },
        this);
}

int ContactsViewController::numberOfRows(ui::TableView *, int)
{
    return int(m_contactsArray.size());
}

qreal ContactsViewController::heightForRow(ui::TableView *, const ui::IndexPath &)
{
    return 44;
}

ui::TableViewCell *ContactsViewController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    // A reused cell already has its size, rule, disclosure indicator and font; only the name is
    // set per row.
    ui::TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("cellname"));
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCell::Default, QStringLiteral("cellname"));
        cell->resize(320, 44);
        cell->setAccessoryType(ui::TableViewCell::DisclosureIndicator);
        cell->setSelectionStyle(ui::TableViewCell::SelectionNone);
        auto *line = new ui::View(QRectF(0, cell->height() - 1, cell->width(), 0.5));
        line->setBackgroundColor(QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3));
        ui::addSubview(cell, line);
        cell->textLabel()->setFont(ui::Fonts::system(17));
    }
    // value() gives a null pointer for a row past the array, which shows as an empty name.
    const AdressListBeanPtr contact = m_contactsArray.value(indexPath.row);
    cell->textLabel()->setText(contact ? contact->LinkmanName() : QString());
    return cell;
}

void ContactsViewController::didSelectRow(ui::TableView *, const ui::IndexPath &indexPath)
{
    const AdressListBeanPtr contact = m_contactsArray.value(indexPath.row);
    ui::NavigationController *nav = navigationController();
    if (!contact || !nav)
        return;
    // The child screen gets the same shared pointer, so a successful edit there changes this
    // list's record in place before the reload.
    auto *screen = new ContactInfoViewController(contact);
    QPointer<ContactsViewController> self(this);
    screen->editContactFinish([self] {
        if (self)
            self->loadContacts();
    });
    nav->pushViewController(screen, true);
}

void ContactsViewController::addNewContact()
{
    if (!QuanXianLeiXing(ResourceId::ManageContacts, false))
        return;
    // Compared against the last loaded list: with MaxContacts (10) rows already shown, the form
    // does not open.
    if (m_contactsArray.size() >= MaxContacts) {
        Toast::makeToast(view(), QStringLiteral("联系人不得多于10个"));
        return;
    }
    auto *form = new NewContactViewController;
    QPointer<ContactsViewController> self(this);
    form->addContactFinish([self] {
        if (self)
            self->loadContacts();
    });
    // The form is presented inside its own NavigationController and leaves with
    // dismissViewController.
    auto *stack = new ui::NavigationController(form);
    presentViewController(stack, true, [] {});
}
