// The listing editor's form: its four sections and the rows drawn from the row table (what each
// row shows, what a tap opens and how every answer is written back into the record).
#include "CarInfoEditCell.h"
#include "CarInfoEditViewController.h"
#include "CityPickerView.h"
#include "ListingForm.h"
#include "ListingRows.h"
#include "TemplateController.h"
#include "core/AccountContentBean.h"
#include "core/AccountOperations.h"
#include "core/ContactOperations.h"
#include "core/DefaultsKeys.h"
#include "core/EntityHelper.h"
#include "core/Session.h"
#include "core/UserContentBean.h"
#include "platform/UserDefaults.h"
#include "screens/CheXingChoice.h"
#include "screens/DLImageView.h"
#include "screens/PQLabel.h"
#include "ui/Fonts.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/ViewTree.h"

#include <QJsonArray>

namespace {

const QString ExpiredText = QStringLiteral("已过期");
const QString ExpiredStored = QStringLiteral("1900-01");

// Looks the code up in the row table; a code with no row (such as the -1 that editTypeAt gives for
// the photo section or an out-of-range row) is drawn in DetailStyle.
int styleFor(int editType)
{
    const ListingRow *row = ListingRows::find(editType);
    return row ? row->style : int(CarInfoEditCell::DetailStyle);
}

// Switch, text, photo grid and description cells each get their own reuse identifier; every other
// style is dequeued under "DefaultCell".
QString identifierFor(int style)
{
    switch (style) {
    case CarInfoEditCell::SwitchStyle:
        return QStringLiteral("SwitchCell");
    case CarInfoEditCell::TextStyle:
        return QStringLiteral("TextfieldCell");
    case CarInfoEditCell::PhotoGridStyle:
        return QStringLiteral("ImageCell");
    case CarInfoEditCell::DescriptionStyle:
        return QStringLiteral("TextviewCell");
    default:
        return QStringLiteral("DefaultCell");
    }
}

} // namespace

// ---- sections and rows ------------------------------------------------------------------------

int CarInfoEditViewController::numberOfRows(ui::TableView *, int section)
{
    // The main section's row count follows m_editTypeArray, so the form's main rows change when
    // that list changes; the optional rows come from the row table, and the photo and description
    // sections always have exactly one row.
    switch (section) {
    case PhotoSection:
        return 1;
    case MainSection:
        return int(m_editTypeArray.size());
    case OptionalSection:
        return int(ListingRows::codesIn(OptionalSection).size());
    case DescriptionSection:
        return 1;
    default:
        return 0;
    }
}

// Main rows keep their codes as strings, so each is parsed with toInt; a row past the end yields
// "-1" and so -1. The photo section and unknown sections also give -1.
int CarInfoEditViewController::editTypeAt(const ui::IndexPath &indexPath) const
{
    switch (indexPath.section) {
    case MainSection:
        return m_editTypeArray.value(indexPath.row, QStringLiteral("-1")).toInt();
    case OptionalSection:
        return ListingRows::codesIn(OptionalSection).value(indexPath.row, -1);
    case DescriptionSection:
        return DescriptionRow;
    default:
        return -1;
    }
}

// Inverse of editTypeAt, checked in this order: description, then the optional list, then the main
// list. A code found in both lists resolves to its optional row. A code found nowhere gives an
// invalid IndexPath, which cellForEditType turns into no cell.
ui::IndexPath CarInfoEditViewController::indexPathOfEditType(int editType) const
{
    if (editType == DescriptionRow)
        return ui::IndexPath(DescriptionSection, 0);
    const qsizetype optional = ListingRows::codesIn(OptionalSection).indexOf(editType);
    if (optional >= 0)
        return ui::IndexPath(OptionalSection, int(optional));
    const qsizetype row = m_editTypeArray.indexOf(QString::number(editType));
    return row < 0 ? ui::IndexPath() : ui::IndexPath(MainSection, int(row));
}

qreal CarInfoEditViewController::heightForRow(ui::TableView *, const ui::IndexPath &indexPath)
{
    switch (indexPath.section) {
    case PhotoSection:
        // The photo row grows with the number of photo items, so adding or removing a photo needs
        // a reload for the new height to take effect.
        return CarInfoEditCell::photoRowHeight(m_photos->items());
    case DescriptionSection:
        return 160;
    default:
        return 44;
    }
}

qreal CarInfoEditViewController::heightForHeader(ui::TableView *, int section)
{
    return section == PhotoSection ? 40 : 30;
}

QWidget *CarInfoEditViewController::viewForHeader(ui::TableView *, int section)
{
    static const QStringList titles{QStringLiteral("  添加照片："), QStringLiteral("  主要信息："),
                                    QStringLiteral("  选填内容："), QStringLiteral("  车主描述：")};
    auto *label = new PQLabel(QRectF(0, 0, 320, section == PhotoSection ? 40 : 30));
    label->setTextColor(Qt::darkGray);
    label->setFont(ui::Fonts::system(15));
    label->setText(titles.value(section));
    return label;
}

// Builds or reuses a cell, resets what a previous row may have left on it, then fills it through
// setCellDataWithCell.
ui::TableViewCell *CarInfoEditViewController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    const int editType = editTypeAt(indexPath);
    const int style =
        indexPath.section == PhotoSection ? int(CarInfoEditCell::PhotoGridStyle) : styleFor(editType);
    auto *cell = qobject_cast<CarInfoEditCell *>(table->dequeueReusableCell(identifierFor(style)));
    // dealerBegan is connected only when a cell is created, so a reused cell is never connected
    // twice.
    if (!cell) {
        cell = new CarInfoEditCell(style, identifierFor(style));
        connect(cell, &CarInfoEditCell::dealerBegan, this, &CarInfoEditViewController::dealerTookTheForm);
    }
    if (indexPath.section == PhotoSection) {
        cell->addImage([this](ui::Button *) { showActionSheet(); });
    } else {
        if (cell->textLabel())
            cell->textLabel()->setText(ListingForm::title(editType));
        cell->setEditType(editType);
        if (ui::TextField *field = cell->textField()) {
            // Every text field except the model name gets the decimal pad.
            const bool decimal = editType != ModelNameRow;
            field->setKeyboardType(decimal ? ui::TextField::KeyboardType::DecimalPad
                                           : ui::TextField::KeyboardType::Default);
        }
    }
    // Selection is switched back on for every reused cell; setCellDataWithCell switches it off
    // again for rows whose rule refuses them.
    cell->setEnableSelect(true);
    if (cell->detailTextLabel())
        cell->detailTextLabel()->setText(QString());
    if (cell->detailBgView())
        cell->detailBgView()->hide();
    setCellDataWithCell(cell, indexPath);
    // Hides the separator under the last row of the main and optional sections. For example, with
    // 8 main codes, row 7 hides its line while rows 0 to 6 show theirs.
    const bool lastRow = (indexPath.section == MainSection && indexPath.row == m_editTypeArray.size() - 1) ||
                         (indexPath.section == OptionalSection &&
                          indexPath.row == ListingRows::codesIn(OptionalSection).size() - 1);
    if (cell->lineView())
        cell->lineView()->setHidden(lastRow);
    // A reused cell lays its title out for what it shows now (with or without the hint line).
    cell->layoutSubviews();
    return cell;
}

// ---- what a row shows -------------------------------------------------------------------------

bool CarInfoEditViewController::isRowSelectable(int editType) const
{
    // With no record every row is refused. A code without a row, or a row without a right rule, is
    // always selectable.
    if (!m_carInfo)
        return false;
    const ListingRow *row = ListingRows::find(editType);
    return !row || !row->right || row->right(*this, *m_carInfo);
}

QString CarInfoEditViewController::contactText() const
{
    return ListingForm::contactText(m_carInfo->LinkManName(), m_carInfo->LinkManName2());
}

QString CarInfoEditViewController::shownValue(int editType) const
{
    const ListingRow *row = ListingRows::find(editType);
    // Dereferences m_carInfo, so callers must have a record.
    return row ? row->shown(*this, *m_carInfo) : QString();
}

// Each step fills a value only when it is null, empty or the stored expiry marker. That lets this
// run on every cell draw and again before a send without overwriting the dealer's answers.
void CarInfoEditViewController::applyDefaults()
{
    if (!m_carInfo)
        return;
    CarMoreDeatilBean &r = *m_carInfo;
    // Only a null city name is replaced from the account. An empty but non-null name is kept.
    if (r.LicenseCityName().isNull()) {
        const auto account = AccountContentBean::getDate();
        if (account) {
            r.setLicenseCityName(account->CityName());
            r.setLicenseCityId(account->CityId());
        }
    }
    // The stored marker "1900-01" is replaced by the displayed expired text for both expiry dates.
    if (r.ExamineExpireDate() == ExpiredStored)
        r.setExamineExpireDate(ExpiredText);
    if (r.InsuranceExpireDate() == ExpiredStored)
        r.setInsuranceExpireDate(ExpiredText);
    if (IsEmptyValue(r.InnerColor()))
        r.setInnerColor(QStringLiteral("浅"));
    if (r.MaintainRecord().isNull())
        r.setMaintainRecord(QStringLiteral("2"));
    if (r.CarPurpose().isNull())
        r.setCarPurpose(QStringLiteral("0"));
    // Remembered contacts are read only when the record shows no contact at all.
    if (contactText().isEmpty())
        readRememberedContacts();
    // Any certification value other than "1", empty included, becomes "0".
    if (r.IsVendorCertification() != QLatin1String("1"))
        r.setIsVendorCertification(QStringLiteral("0"));
    const int services = int(Session::business().toArray().size());
    // When the business string is shorter than the number of services in the session, it is padded
    // to that count by ListingForm::paddedBusiness. A longer string is kept as it is.
    if (r.DealerBusiness().size() < services)
        r.setDealerBusiness(ListingForm::paddedBusiness(r.DealerBusiness(), services));
}

void CarInfoEditViewController::setCellDataWithCell(CarInfoEditCell *cell, const ui::IndexPath &indexPath)
{
    if (indexPath.section == PhotoSection) {
        cell->setData(m_photos->items());
        // Thumbnails carry tags offset by PhotoTagBase; subtracting it gives the index into the
        // photos' items, which imageSelect range-checks.
        cell->chooseImage(
            [this](DLImageView *thumb) { imageSelect(ui::tag(thumb) - CarInfoEditCell::PhotoTagBase); });
        return;
    }
    const int editType = editTypeAt(indexPath);
    // Defaults are applied before the value is read, so a row shows the filled default even if the
    // record had none.
    applyDefaults();
    cell->setData(shownValue(editType));
    if (editType == PriceRow)
        cell->setDetailTitle(QStringLiteral("本地同款价:%1")
                                 .arg(m_priceRange.isEmpty() ? QStringLiteral("--") : m_priceRange));
    if (editType == DescriptionRow) {
        cell->addTextToTextView([this](int which) {
            hideKeyBoard();
            // Only choices 0 and 1 load a template; any other index just hides the keyboard.
            if (which == 0 || which == 1)
                loadTemplate(which);
        });
    }
    // Each edit the cell reports is written straight into the record through the row table.
    cell->infoChange([this, editType](const QString &text) { writeBack(editType, text); });
    const bool selectable = isRowSelectable(editType);
    if (!selectable)
        cell->setEnableSelect(false);
}

// ---- write-backs --------------------------------------------------------------------------------

void CarInfoEditViewController::writeBack(int editType, const QVariant &value)
{
    // Unknown codes are ignored. Otherwise the row's writeBack stores the value and says what the
    // form must do next.
    const ListingRow *row = ListingRows::find(editType);
    if (!row)
        return;
    switch (row->writeBack(*this, *m_carInfo, value)) {
    case ListingRow::After::ShowValue:
        // Show the stored value again.
        if (CarInfoEditCell *cell = cellForEditType(editType)) {
            // Only detail-style cells are refreshed here; cells of other styles are left as they
            // are.
            if (cell->carInfoEditCellStyle() == CarInfoEditCell::DetailStyle)
                cell->setData(shownValue(editType));
        }
        return;
    case ListingRow::After::ReloadForm:
        // A full redraw also goes through dataTableViewReload's automatic-publish check.
        dataTableViewReload();
        return;
    case ListingRow::After::Nothing:
        return;
    }
}

void CarInfoEditViewController::chooseCheXing(const CheXingChoice &choice)
{
    CarMoreDeatilBean &r = *m_carInfo;
    // A dealer-named model turns on the custom model and clears the name for him to type;
    // saveButtonPressed then refuses a draft until the name is filled. A choice without a brand
    // changes only the model and keeps the brand and series. A full choice sets brand, series and
    // model and turns the custom model off. Any other choice stores nothing but still reloads.
    if (choice.isDealerNamed()) {
        setDIYCheXing(true);
        r.setCarName(QStringLiteral(""));
    } else if (choice.pinpai().isEmpty()) {
        r.setCarId(choice.modelId());
        r.setCarName(choice.modelName());
    } else if (choice.kind() == CheXingChoice::Kind::Full) {
        r.setMasterBrandId(choice.brandId());
        r.setCarSerialId(choice.seriesId());
        r.setCarId(choice.modelId());
        r.setCarName(choice.modelName());
        setDIYCheXing(false);
    }
    dataTableViewReload();
}

CarInfoEditCell *CarInfoEditViewController::cellForEditType(int editType) const
{
    const ui::IndexPath ip = indexPathOfEditType(editType);
    // Null when the code has no place in the form, there is no table, or the table has no cell at
    // that path.
    return ip.isValid() && m_table ? qobject_cast<CarInfoEditCell *>(m_table->cellForRow(ip)) : nullptr;
}

void CarInfoEditViewController::handChoice(int editType, const QVariant &value)
{
    if (!m_carInfo)
        return;
    writeBack(editType, value);
}

// ---- remembered contacts ------------------------------------------------------------------------

QString CarInfoEditViewController::defaultLinkManKey()
{
    const auto user = UserContentBean::getDate();
    // The key is per user name; without a user it is the suffix alone.
    return (user ? user->UserName() : QString()) + DefaultsKeys::RememberedContactsSuffix;
}

QJsonArray CarInfoEditViewController::defaultLinkManArray()
{
    return UserDefaults::standardUserDefaults().arrayForKey(defaultLinkManKey());
}

void CarInfoEditViewController::setDefaultLinkManArray(const QJsonArray &contacts)
{
    UserDefaults::standardUserDefaults().setObject(contacts, defaultLinkManKey());
}

void CarInfoEditViewController::readRememberedContacts()
{
    const QJsonArray remembered = defaultLinkManArray();
    CarMoreDeatilBean &r = *m_carInfo;
    // The id is read through toVariant().toString(), so a stored number and a stored string both
    // give text.
    auto idOf = [&](int i) {
        return remembered.at(i).toObject().value(QStringLiteral("linkmanid")).toVariant().toString();
    };
    auto nameOf = [&](int i) {
        return remembered.at(i).toObject().value(QStringLiteral("linkmanname")).toString();
    };
    // Only one or two remembered entries are used. With none or more than two, the record's
    // contacts are left untouched. With one, the second contact is cleared.
    if (remembered.size() == 1) {
        r.setLinkManId(idOf(0));
        r.setLinkManName(nameOf(0));
        r.setLinkManId2(QStringLiteral(""));
        r.setLinkManName2(QStringLiteral(""));
    } else if (remembered.size() == 2) {
        r.setLinkManId(idOf(0));
        r.setLinkManName(nameOf(0));
        r.setLinkManId2(idOf(1));
        r.setLinkManName2(nameOf(1));
    }
}

// ---- taps ------------------------------------------------------------------------------------

void CarInfoEditViewController::didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    // Any tap closes an open picker first, even on a row that then does nothing.
    hidePicker();
    table->deselectRow(indexPath);
    if (!m_carInfo)
        return;
    const int editType = editTypeAt(indexPath);
    if (indexPath.section == PhotoSection || indexPath.section == DescriptionSection)
        return;
    if (!isRowSelectable(editType))
        return;
    const ListingRow *row = ListingRows::find(editType);
    if (row && row->picker) {
        // Opening a picker counts as the dealer's own work and calls off the automatic publish.
        dealerTookTheForm();
        row->picker(*this, *m_carInfo);
    }
}

void CarInfoEditViewController::showPicker(KXPickerView *picker, int editType)
{
    // The previous picker is hidden before the new one is recorded, so hidePicker always acts on
    // the picker that is showing.
    hidePicker();
    m_pickerview = picker;
    picker->chooseData([this, editType](const QVariant &item) { handChoice(editType, item); });
    ui::addSubview(view(), picker);
    picker->hidden(false);
}

void CarInfoEditViewController::openCityPicker(int editType)
{
    auto open = [this, editType] {
        auto *picker = new CityPickerView;
        picker->setCityArray(m_cityArray);
        picker->setTitle(ListingForm::title(editType));
        showPicker(picker, editType);
    };
    // The stored city list is used when present. Otherwise it is fetched, and the store is read
    // again once the request answers.
    m_cityArray = CityPickerView::storedCityArray();
    if (!m_cityArray.isEmpty()) {
        open();
        return;
    }
    const LoadingWait wait = showLoadingView(QStringLiteral("获取城市列表中"), true);
    AccountOperations::getTall(
        [this, open, wait](const Result<void> &result) {
            dismissLoadingView(wait);
            m_cityArray = CityPickerView::storedCityArray();
            // It fails if either the request fails or the store is still empty after it.
            if (result && !m_cityArray.isEmpty())
                open();
            else
                showToast(QStringLiteral("获取城市列表失败"));
        },
        this);
}

void CarInfoEditViewController::loadTemplate(int which)
{
    const LoadingWait wait = showLoadingView(QStringLiteral("加载数据中"), true);
    ContactOperations::getdestpl(
        [this, which, wait](const Result<QString> &result) {
            dismissLoadingView(wait);
            if (!result) {
                showToast(result.message());
                return;
            }
            // Choice 0 puts the dealer's stored template straight into the description. Choice 1
            // opens the template screen with that text.
            if (which == 0) {
                // No template: the description stays as the dealer wrote it.
                if (result.value().trimmed().isEmpty()) {
                    showToast(QStringLiteral("您还没有设置模板"));
                    return;
                }
                m_carInfo->setCarIntroduction(result.value());
                dataTableViewReload();
                return;
            }
            auto *templates = new TemplateController;
            templates->setCurrentText(result.value());
            // The template screen may answer after the editor is gone, so the write goes through a
            // guarded pointer.
            QPointer<CarInfoEditViewController> self(this);
            templates->addTextToTextView([self](const QString &text) {
                if (!self)
                    return;
                self->m_carInfo->setCarIntroduction(text);
                self->dataTableViewReload();
            });
            pushScreen(templates);
        },
        this);
}
